#pragma once
// Sales figures of a period for the shop owner: credit sent per day (per month over long
// periods) and per operator, counts, failures, fees, credit received and shortfall, the best
// customers by the amount charged to each (the row's Client_Debite, set when the transfer was
// taken) and the largest debts. Every figure is summed by the server over the journal and its
// archive, the period's condition inside each table's select so that the index "Statistiques"
// serves both; the program only folds the few grouped rows it gets back.

#include "commun/operateur.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

struct Ventes_Intervalle
{
    QDate Debut;                        // the day, or the first day of the month
    QMap<Operateur, double> Par_Operateur; // credit sent (Status 2) per operator
};

struct Client_Classe
{
    QString Nom;
    double Montant = 0;
};

struct Statistiques_Periode
{
    QDate Du, Au;
    bool Par_Mois = false;            // one interval a month (periods longer than two months)
    QList<Ventes_Intervalle> Ventes;  // every interval of the period, in order, empty ones too
    QMap<Operateur, double> Envoye_Par_Operateur;
    int Operations = 0;               // every row of the period
    int Succes = 0;                   // Status 2
    int Echecs = 0;                   // Status 3
    double Envoye = 0;                // Status 2 amounts
    double Supplement = 0;            // Status 2 fees
    double Recu = 0;                  // Status 4 amounts
    double Manque = 0;                // Status 5 amounts
    QList<Client_Classe> Meilleurs_Clients; // by credit sent over the period and charged to them
    QList<Client_Classe> Plus_Grosses_Dettes; // by current debt
    bool Ok = false;
    QString Erreur;
};

// Periods longer than this many days are shown month by month.
inline constexpr int Jours_Max_Par_Jour = 62;

// The figures of du..au (both included). nombreClients bounds the two customer lists.
Statistiques_Periode Calculer_Statistiques(QSqlDatabase db, const QDate &du, const QDate &au, int nombreClients = 10);

// Label of an interval: "dd/MM" for a day, "MM/yyyy" for a month.
QString Libelle_Intervalle(const QDate &debut, bool parMois);
