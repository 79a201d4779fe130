#pragma once
// "Postes du magasin" on the server station: put the server on the shop's network (one interface
// chosen by the owner, with TLS from the shop's certificate authority), add a station in one step
// (its account, limited to the shop's subnet, and its station file), list the stations connected
// now and withdraw one. The window (settings/ui/postes_magasin_form) only calls these.

#include "storage/comptes_base.h"
#include "storage/parametres.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct Interface_Reseau
{
    QString Nom;     // e.g. "wlan0"
    QString Adresse; // IPv4
    int Prefixe = 24;
    QString Texte() const; // "wlan0 — 192.168.1.10/24"
};

// The machine's IPv4 interfaces that are up (the loopback one only when asked: tests, a shop
// whose stations all run on this machine).
QList<Interface_Reseau> Interfaces_Reseau(bool avecBoucle = false);

// Chooses the interface the server listens on: makes the authority and the server certificate
// naming its address, writes [Base] Adresse_Ecoute and Sous_Reseau. Takes effect at the next
// start of the server. False with a French message.
bool Ecouter_Sur_Reseau(const QString &dossierProgramme, const Interface_Reseau &interface, QString *erreur);

// The address the server listens on for the stations, empty when only on this machine.
QString Adresse_Reseau_Magasin(const QString &dossierProgramme);

// A new station: its account admitted from the shop's subnet, and its station file written at
// chemin (address, port, account, password, authority). Nothing is left when either step fails.
bool Ajouter_Poste_Magasin(QSqlDatabase proprietaire, const QString &dossierProgramme, const QString &chemin,
                           Acces_Poste *acces, QString *erreur);
