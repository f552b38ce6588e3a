// One setup at a time in a user session: two copies writing into one folder would overwrite
// each other's backups, and one's rollback would delete what the other reported installed.
#pragma once

// True when no other copy of the setup program runs in this session. The claim lasts as long
// as the process: the system lets go of it when the process ends, however it ends.
bool ClaimSingleSetup();

// Brings the running copy's window to the front: its open question, if one is up, else the
// language dialog or the wizard.
void BringRunningSetupToFront();
