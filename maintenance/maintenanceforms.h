// The forms of maintenance, registered by component name.
#pragma once

#include <QString>

void RegisterMaintenanceForms();

// The backup archive's question for a volume it cannot find: the disk prompt with OK, Cancel and
// "選擇資料夾…", which lets the user point to the folder that holds the volume (and OK).
bool AskForArchiveDisk(int disk, QString& folder);
