-- The transaction whose save claimed the set last: its own writes of the set's rows raise the set's
-- version no further, while every other write does.
ALTER TABLE tbcEditedSet ADD COLUMN ClaimedIn TEXT;
