#pragma once
// What a clerk reads when the database refuses or fails a statement: one French sentence that
// says what happened and what to do, made here from the driver's error and nowhere else. Every
// store hands its failures through Texte_Erreur_Base, so a window shows a store's error text as
// it is. The driver's own words go to the program's log (qWarning), never to the screen.
//
// A lost server (stopped, restarted, unreachable) gives Message_Base_Perdue, and the watchers
// registered below are told with the driver's text: they log it and reconnect.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>

QString Texte_Erreur_Base(const QSqlError &e, bool ouverte = true);
QString Texte_Erreur_Base(QSqlDatabase db);

QString Message_Base_Perdue();
// What a deadlock (1213) or a lock wait timeout (1205) reads as: the statement can run again.
QString Message_Conflit();
bool Est_Perte_Connexion(const QSqlError &e, bool ouverte = true);
// Registers (or, with an empty function, removes) a watcher told of every lost-server error
// with the driver's text.
void Observer_Perte_Connexion(const QString &cle, std::function<void(const QString &)> observateur);
