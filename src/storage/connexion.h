#pragma once
// Opening the program's database connection. A station that is the server reaches its own
// server through the socket of its program folder ("localhost" in the settings also means this
// station); a client station reaches Server_Adress on the [Base] port. The server must compare
// table names without regard to case (lower_case_table_names): the program's statements write
// one table in several cases, so a server without it is refused.
//
// Called by the start of the program (the login owns the connection) and by the tests.

#include "app/parametres.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Adds (or reuses) the QMYSQL connection nomConnexion and opens it on Korvane_Gros.
bool Ouvrir_Connexion(const QString &nomConnexion, const Parametres_Globaux &p,
                      const QString &dossierProgramme, QString *erreur);

// True when another station is connected to the server: a session that came over the network
// (the sessions through this server's socket are this computer's own). The local server must
// then keep running. True as well when it cannot be known. adresses receives the other
// stations' addresses, once each.
bool Autres_Stations_Connectees(QSqlDatabase db, QStringList *adresses = nullptr);
