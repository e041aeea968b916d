-- A longevity step the longevity run made itself stands at the anniversary of AutoYears years of
-- service, counted from the employee's service start: when the start is corrected, the run moves it
-- to the anniversary of the start as it stands. A step the clerk saved is his own (AutoYears 0) and
-- stays where he put it. A step stored before is the run's where its remarks are the run's own
-- ("AUTO n YEARS") and it was not saved since with other remarks.
ALTER TABLE tbpLongevityStep ADD COLUMN AutoYears INTEGER NOT NULL DEFAULT 0 CHECK (AutoYears >= 0);
UPDATE tbpLongevityStep SET AutoYears = CAST(SUBSTR(Remarks, 6, LENGTH(Remarks) - 11) AS INTEGER)
WHERE Remarks LIKE 'AUTO % YEARS' AND LENGTH(Remarks) BETWEEN 12 AND 14
    AND REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(
        SUBSTR(Remarks, 6, LENGTH(Remarks) - 11), '0', ''), '1', ''), '2', ''), '3', ''), '4', ''), '5', ''), '6', ''),
        '7', ''), '8', ''), '9', '') = ''
    AND SUBSTR(Remarks, 6, 1) <> '0';
