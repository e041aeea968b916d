-- The sets of rows a window shows and writes back whole (a government table of one schedule date,
-- the menu rights of one user, the negative net pay order): the version of each, raised by every
-- save of the set from such a window, which refuses a save from a window that read an earlier
-- version, naming who saved the set since and when.
CREATE TABLE tbcEditedSet (
    TableName TEXT NOT NULL CHECK (TableName <> ''),
    SetKey TEXT NOT NULL DEFAULT '',
    RowVersion INTEGER NOT NULL DEFAULT 1,
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}},
    PRIMARY KEY (TableName, SetKey)
);
