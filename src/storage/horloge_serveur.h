#pragma once
// Horloge_Serveur: the time the program stores is the database server's, whatever this
// station's clock says. The station's offset to the server is read at login and at each
// reconnection (Mesurer); every time the program stores (journal rows and their stamps, manual
// operations, the day that archiving counts from) is this station's clock plus that offset, so
// a station an hour off files its sales on the server's day, beside the server's NOW() stamps.
// A station off by more than two minutes is named to administrators.
//
// One offset for the process, like its time zone: the program talks to one server. The
// station's clock is injectable so that tests run with a clock an hour or a day off.

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace Horloge_Serveur {

// Beyond this, the station's clock is named to administrators.
constexpr qint64 Seuil_Decalage_Ms = 2 * 60 * 1000;

// The server's time now, as this station knows it.
QDateTime Maintenant();
QDate Aujourdhui();

// Server minus station, in milliseconds (0 until measured).
qint64 Decalage_Ms();
bool Mesure();

// Reads the server's time and keeps the offset. False (offset unchanged) when the server did
// not answer.
bool Mesurer(QSqlDatabase db, QString *erreur = nullptr);

// True when the measured offset passes the threshold; *texte then holds the French sentence
// for an administrator.
bool Poste_Decale(QString *texte = nullptr);

// The offset in words: "1 h 05 min d'avance", "2 jours de retard" (of the station).
QString Decalage_En_Mots(qint64 decalageMs);

// Tests: the station's clock (empty: the system's), and forgetting the measure.
void Definir_Horloge_Poste(std::function<QDateTime()> horloge);
void Oublier();

} // namespace Horloge_Serveur
