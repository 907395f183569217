// Every table of the program, each registered by the folder that owns it: the first run creates
// the database from them and every start brings an older database up to them.
#pragma once

void RegisterEveryTable();
