-- A user carries a version, raised by each save of his record, and who saved it and when: the Users
-- window writes a user back only at the version it read, so that two administrators editing one
-- user are told of each other instead of the later save winning unseen.
ALTER TABLE {{SCHEMA_PW}}tbPasswordMain ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 1;

ALTER TABLE {{SCHEMA_PW}}tbPasswordMain ADD COLUMN UpdatedBy TEXT NOT NULL DEFAULT '';

ALTER TABLE {{SCHEMA_PW}}tbPasswordMain ADD COLUMN UpdatedAt {{TS}};
