-- The 13th-month bank files written are kept as the net-pay files are: what each paid, by
-- employee. Figure names what a file pays: '' the net pay of its half, THIRTEENTH the 13th month
-- computed for its date. A run or a change that moves the 13th month after its file was written
-- names the file, with the figure in the file and the figure now.
ALTER TABLE tbhBankFileWritten ADD COLUMN Figure TEXT NOT NULL DEFAULT '' CHECK (Figure IN ('', 'THIRTEENTH'));
