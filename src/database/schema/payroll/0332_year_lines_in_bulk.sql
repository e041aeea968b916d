-- Holds a row while one statement writes many year lines, in that writer's transaction alone: on
-- SQLite the year lines' insert triggers then leave the totals, the digest and the record of changes
-- to the writer, which sums the statement's lines per key once it has run. The server's triggers sum
-- a statement's lines as they are and never read it.
CREATE TABLE IF NOT EXISTS tbhYearLinesInBulk (Writer INTEGER PRIMARY KEY);
