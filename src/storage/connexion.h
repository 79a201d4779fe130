#pragma once
// Opening the program's database connection. A station that is the server reaches its own
// server through the socket of its program folder ("localhost" in the settings also means this
// station); a client station reaches Server_Adress on the [Base] port. The server must compare
// table names without regard to case (lower_case_table_names): the program's statements write
// one table in several cases, so a server without it is refused.
//
// Called by the start of the program (the login owns the connection) and by the tests.

#include "storage/parametres.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

// Adds (or reuses) the QMYSQL connection nomConnexion and opens it on Korvane_Gros.
bool Ouvrir_Connexion(const QString &nomConnexion, const Parametres_Globaux &p,
                      const QString &dossierProgramme, QString *erreur);

// Refusals a station's connection can meet, and the French message for each: the server's
// certificate is not signed by the shop's authority; a station of the old form (shared password,
// no TLS) reaches a server that no longer admits it.
bool Est_Refus_Certificat(const QSqlError &e);
bool Est_Refus_Poste_Ancien(const QSqlError &e);
QString Message_Certificat_Refuse(const QString &serveur);
QString Message_Poste_A_Rejoindre(const QString &serveur);

// The number of connections of other stations to the server: any connection but the sessions
// through this server's socket, which are this computer's own; -1 when it cannot be known. The
// local server must keep running unless it is 0. adresses receives the other stations'
// addresses, once each, when the account may see them (PROCESS privilege).
int Autres_Stations_Connectees(QSqlDatabase db, QStringList *adresses = nullptr);
