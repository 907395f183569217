// Internal: the former home of Handle and Stmt, kept for callers not yet moved to handle.h (the
// facade) and sqliteconnection.h (the embedded engine's own: registerSqlFunctions, big5Length).
#pragma once

#include "platform/db/engine/handle.h"
#include "platform/db/sqlite/sqliteconnection.h"
