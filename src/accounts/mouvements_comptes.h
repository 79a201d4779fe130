#pragma once
// The movements of one debt as the account windows and the customer's statement show them:
// each change with its date, reason, amount, the debt after it, the journal row (with its number
// and amount) or the payment that caused it, the user and the station. A statement over a period
// starts from the debt its earlier movements add up to and ends with the debt after its lines.
// Reads only (mouvement_dette_table, the journal and its archive for the rows named).

#include "storage/mouvement_dette.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <optional>

struct Mouvement_Compte
{
    qint64 Mouvement_ID = 0;
    QDateTime Le;
    QString Raison;
    double Montant = 0;       // > 0 raises the debt
    double Credit_Apres = 0;  // the stored debt right after it
    int Transfert_ID = 0;
    QString Numero;           // the journal row's number
    double Montant_Operation = 0;
    int Versement_ID = 0;
    QString Utilisateur;      // the program's user, else the server account of a change by hand
    QString Poste;
};

// "Opération n° 12 (06 61 23 45 67, 500 DA)", "Versement n° 4", "" when neither.
QString Texte_Origine(const Mouvement_Compte &m);

struct Releve_Compte
{
    QString Nom;
    double Credit_Actuel = 0;
    QDate Du, Au;
    double Dette_Debut = 0;          // sum of the movements before Du
    QVector<Mouvement_Compte> Lignes; // from Du to Au included, in order
    double Dette_Fin = 0;            // Dette_Debut plus the lines
};

// The account's movements from du to au (both included; a null date: no bound), oldest first.
QVector<Mouvement_Compte> Lire_Mouvements(QSqlDatabase db, Compte_Dette compte, int id, const QDate &du,
                                          const QDate &au, bool *ok = nullptr, QString *erreur = nullptr);

// nullopt when the account does not exist ("Ce client n'existe plus!") or cannot be read.
std::optional<Releve_Compte> Lire_Releve(QSqlDatabase db, Compte_Dette compte, int id, const QDate &du,
                                         const QDate &au, QString *erreur = nullptr);
