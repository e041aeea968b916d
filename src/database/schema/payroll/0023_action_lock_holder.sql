-- An action lock records the program that holds it, so that a lock left by a program that died is
-- known for what it is: the host name and the process id of the holder. Rows written before keep
-- '' and 0 (their holder cannot be checked; they are taken over after 12 hours, with a question).
ALTER TABLE tbcActionLock ADD COLUMN HostName TEXT NOT NULL DEFAULT '';
ALTER TABLE tbcActionLock ADD COLUMN ProcessId INTEGER NOT NULL DEFAULT 0;
