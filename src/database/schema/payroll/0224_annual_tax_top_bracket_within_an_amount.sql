-- The top bracket of the annual tax table ran to 999,999,999,999.00, "and above". No amount goes past
-- 9,999,999,999.99 (the largest one SQLite keeps to the centavo with room for a half's sums), so the
-- bracket ends there and the table saves again as it is shown.
UPDATE tbcTaxTableAnnual SET RangeTo = 9999999999.99 WHERE RangeTo > 9999999999.99;
