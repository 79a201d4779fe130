#pragma once
// The shop's certificate authority and the server certificate of the server station, made with
// the openssl command-line tool (no crypto of our own). They live in "mysql/tls" under the
// program folder, keys readable by their owner only. Once they exist, the local server runs
// with TLS and refuses plain connections over the network (Serveur_Local reads Tls_Pret).
//
// Called when a data folder is made and when the settings first put the server on the shop's
// network (Creer_Certificats), and by Serveur_Local at each start.

#include <QString>
#include <QStringList>

struct Chemins_Tls
{
    QString Dossier;
    QString Autorite;     // ca.pem: given to the stations in their station file
    QString Cle_Autorite; // ca-key.pem: never leaves the server station
    QString Certificat;   // server.pem
    QString Cle;          // server-key.pem
};

Chemins_Tls Tls_Du_Dossier(const QString &dossierProgramme);

// True when the authority and the server certificate with its key are all present.
bool Tls_Pret(const QString &dossierProgramme);

// Makes the authority when it is missing, and the server certificate when it is missing or
// does not name every address of adresses (IPs; "localhost" and 127.0.0.1 are always named).
// False with a French message when openssl is missing or fails.
bool Creer_Certificats(const QString &dossierProgramme, const QStringList &adresses, QString *erreur);

// The authority's text (PEM), empty when there is none.
QByteArray Lire_Autorite(const QString &dossierProgramme);
