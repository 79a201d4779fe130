#pragma once
// Serveur_Test: one private MariaDB server per test process, started on first use through
// Serveur_Local (the program's own start path) in a temporary program folder, on a free port,
// and stopped when the process ends. The initialised data folder is cached once per build
// (under the build directory) and copied, so a test program starts in a fraction of a second.
//
// Every database test and bench uses it: Reinitialiser() at the start of a test function gives
// a fresh Korvane_Gros from the creation script, and a fresh Parametre_Gros.ini whose upgrade
// markers are all set (a new database needs no upgrade).

#include "storage/parametres.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class Serveur_Test
{
public:
    // The default connection, opened on Korvane_Gros (Ouvrir_Connexion on first use).
    static QSqlDatabase Base();
    // Drops every table of Korvane_Gros and runs the creation script again; the database and
    // the open connections stay. Also rewrites Parametre_Gros.ini to its first content.
    static void Reinitialiser();
    // The temporary program folder; its Parametre_Gros.ini [Base] points at the server.
    static QString Dossier_Programme();
    // Settings as the program reads them from that folder.
    static Parametres_Globaux Parametres();
    // Server options used for test servers (small redo log, no flushing to disk).
    static QStringList Options_Rapides();
    // The server dies at once (SIGKILL), as in a crash; Relancer starts it again on the same
    // folder and port. Open connections then find it gone until they reconnect.
    static bool Tuer();
    static bool Relancer(QString *erreur = nullptr);
    // A port nobody listens on now.
    static int Port_Libre();
    // Makes dossier a client station of the test server: its Parametre_Gros.ini names the
    // server's address, port and account, so a Programme started there logs in to it.
    static void Pointer_Dossier_Client(const QString &dossier);
};
