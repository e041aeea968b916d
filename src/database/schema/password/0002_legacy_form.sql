-- How an old account's password was held in the login database before its hash replaced it:
-- 'P' as plain text, 'S' scrambled, '' a password set by this program. The supervisor check gives
-- rights "AA" to payroll accounts whose password was held as plain text only, as it always did.
ALTER TABLE {{SCHEMA_PW}}tbPasswordMain ADD COLUMN LegacyForm TEXT NOT NULL DEFAULT '';
