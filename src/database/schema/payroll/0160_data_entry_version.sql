-- What the payroll data entry writes on the employee record (the computation switches), and with it
-- the employee's period remarks and salary hold, which only the data-entry save writes, get a version
-- of their own and who wrote them last and when: a save from a window that loaded them earlier is
-- refused, naming that clerk. The employee file's saves leave it alone (they write none of these).
ALTER TABLE tbcMaster ADD COLUMN EntryVersion INTEGER NOT NULL DEFAULT 1;
ALTER TABLE tbcMaster ADD COLUMN EntryBy TEXT NOT NULL DEFAULT '' CHECK (EntryBy = UPPER(TRIM(EntryBy)));
ALTER TABLE tbcMaster ADD COLUMN EntryAt {{TS}};
