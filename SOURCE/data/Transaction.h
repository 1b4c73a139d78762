#pragma once
// Transaction: runs a piece of work on a connection as one transaction —
// committed when the work reports success, rolled back when it reports
// failure or throws (the exception then goes on to the caller). So a command
// that writes several rows either writes them all or leaves the file as it
// was.
#include <functional>

class Connection;

class Transaction {
public:
    // Returns what the work returned.
    static bool run(Connection& connection, const std::function<bool()>& work);
};
