#pragma once
// Sauvegarde: the shop's database copied to a file and loaded back, on the server station.
// A copy is mariadb-dump's consistent dump (one transaction: stations keep working; triggers
// and routines included) read through this folder's server socket, compressed (gzip) into the
// "Sauvegardes" folder of the data folder. The file is readable by its owner only: it holds
// the users' password digests. The last 14 daily copies are kept; each new one is also copied
// to an optional second folder (USB key, network share).
//
// A restore first dumps the current database aside (a file of its own in the same folder,
// never pruned with the daily ones), then replaces every table with the file's, and loads the
// aside copy back when that fails. What the restored data must satisfy is checked above this
// layer (app/restauration.h).
//
// These calls block: the windows run them on a worker thread, the tests directly.

#include <QDate>
#include <QDateTime>
#include <QFileInfoList>
#include <QString>
#include <QStringList>

#include <functional>

struct Acces_Base
{
    QString Socket;       // the local server's socket
    QString Utilisateur;
    QString Mot_De_Passe; // handed to the client programs in their environment, never on a command line
    QString Base = QStringLiteral("Korvane_Gros");
};

struct Resultat_Sauvegarde
{
    bool Reussie = false;
    QString Fichier;  // the file written (or loaded)
    QString Message;  // French, for the user
    QString Avertissement; // the copy done, but the second folder could not get it
};

namespace Sauvegarde {

constexpr int Nombre_Gardees = 14;
// Past this, administrators are warned.
constexpr int Jours_Avant_Alerte = 2;

// <data folder>/Sauvegardes
QString Dossier(const QString &dossierProgramme);
// The daily copies of a folder, newest first.
QFileInfoList Lister(const QString &dossierSauvegardes);
// When the newest daily copy was made; invalid when there is none.
QDateTime Derniere(const QString &dossierSauvegardes);
// No copy, or the last one older than two days.
bool En_Retard(const QDateTime &derniere, const QDateTime &maintenant);
// No copy made on that day yet.
bool Due(const QString &dossierSauvegardes, const QDate &aujourdhui);
// The sentence for administrators: the date of the last copy, or the warning.
QString Etat(const QString &dossierSauvegardes, const QDateTime &maintenant, bool *alerte = nullptr);

// A daily copy named after instant; the oldest beyond the 14 are removed; then the copy to
// secondDossier when given.
Resultat_Sauvegarde Sauvegarder(const Acces_Base &acces, const QString &dossierSauvegardes,
                                const QString &secondDossier, const QDateTime &instant);

// Progress of a restore, 0 to 100.
using Progression = std::function<void(int)>;

// The current database set aside, then the file loaded in its place (every table, view and
// trigger of the database replaced); when the load fails, the aside copy goes back.
// *miseDeCote receives the aside file.
Resultat_Sauvegarde Restaurer(const Acces_Base &acces, const QString &fichier, const QString &dossierSauvegardes,
                              const QDateTime &instant, const Progression &progression = {},
                              QString *miseDeCote = nullptr);

// The file loaded in place of the database's tables, without setting anything aside.
Resultat_Sauvegarde Charger(const Acces_Base &acces, const QString &fichier, const Progression &progression = {});

} // namespace Sauvegarde
