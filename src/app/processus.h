#pragma once
// Process services of the start and end sequence: the single-instance lock and the look-up
// of the programs that share the local database server.

#include <QLockFile>
#include <QString>
#include <memory>

// The lock "Korvane_Gros" in the user's runtime folder ($XDG_RUNTIME_DIR, else /tmp).
// Returns null when another instance holds it; the caller keeps the lock for its lifetime.
std::unique_ptr<QLockFile> Prendre_Instance_Unique();

// True when a running process has the given executable name, compared without case and
// without a trailing ".exe" ("Korvane.exe" matches a process named "korvane").
bool Processus_Existe(const QString &nomExecutable);
