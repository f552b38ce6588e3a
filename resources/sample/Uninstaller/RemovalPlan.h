// The files to remove, from the record: its entries that pass the path rule, what a stopped or
// killed setup left beside them (backups, copies) and the product's configuration file. The
// record itself is not among them: it goes last, once everything it names is gone.
#pragma once
#include <string>
#include <vector>

#include "InstallRecord.h"
#include "Report.h"

struct PlannedFile {
    std::wstring path;   // full path inside the installation folder
    std::wstring label;  // as the user reads it: the entry's text
    bool recorded;       // a record entry (not a backup or an INI file): its absence is worth a note
};

struct RemovalPlan {
    std::vector<PlannedFile> files;  // each file once, whatever case or slashes the record used
    bool namesSelf = false;          // the record names this program's own file
    std::wstring record;             // the record's own path
};

// folder: the installation folder, a full path ending in a backslash; self: this program.
// Refused entries and missing keys go into the report.
RemovalPlan PlanRemoval(const InstallRecord &record, const std::wstring &folder, const std::wstring &self,
                        Report &report);
