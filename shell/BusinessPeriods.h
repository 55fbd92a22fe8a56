#pragma once
// The business periods of a year: parameter code 4 of a year file's
// SysCsTab, twelve start dates and the year-end date ("YYYYMMDD").
class CDaoDatabase;

// The thirteen default rows of the year: the first of every month and
// 31 December. Engine errors reach the caller.
void ResetPeriodTable(CDaoDatabase* db, int year);
