// Helpers of the connection-layer tests: database files in the test sandbox's Documents
// folder, and one-value queries.
#pragma once

#include <string>

#include "Logic/Database/Connection.h"
#include "Logic/Database/Statement.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace test {

inline std::string dbPath(const std::string& name) {
    base::createDirectories(base::Sandbox::documents());
    return base::appendPath(base::Sandbox::documents(), name);
}

// The first column of the first row as an integer; -1 when there is no row.
inline int queryInt(Connection& connection, const std::string& sql) {
    Statement statement(connection.getUniqueStatement(sql));
    return statement.step() ? statement.columnInt(0) : -1;
}

}  // namespace test
