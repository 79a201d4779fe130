#pragma once
// The day's recap of the main window's footer: totals of credit sent, fees, credit received and
// shortfall over the journal and its archive, and the footer text built from them and the count
// of rows in view. The journal filter reuses the totals with its own condition.

#include "journal/codes_transfert.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

struct Recap_Journal
{
    double Envoye = 0;     // Status 2 amounts
    double Supplement = 0; // Status 2 fees
    double Recu = 0;       // Status 4 amounts
    double Manque = 0;     // Status 5 amounts
    qint64 Nombre = -1;    // rows matching, every status, when the server counted them

    bool operator==(const Recap_Journal &o) const
    {
        return Envoye == o.Envoye && Supplement == o.Supplement && Recu == o.Recu && Manque == o.Manque;
    }
};

// Totals of one day. A total that cannot be read counts as 0 (the query failing gives all 0).
Recap_Journal Calculer_Recap_Du_Jour(QSqlDatabase db, const QDate &jour);
// Totals under a condition on the journal columns, '?' placeholders bound from valeurs. The
// condition is the program's own text, never outside input.
Recap_Journal Calculer_Recap(QSqlDatabase db, const QString &condition, const QVariantList &valeurs);
// The same over the archive alone.
Recap_Journal Calculer_Recap_Archive(QSqlDatabase db, const QString &condition, const QVariantList &valeurs);

// Adds (signe 1) or takes away (signe -1) one row's part of the totals: the footer follows a
// changed row without asking the server again.
void Compter_Ligne(Recap_Journal &recap, Statut_Transfert status, double montant, double supplement, int signe);

// Rounded to whole dinars, groups of three separated by spaces ("12 500").
QString Formater_Nombre_Recap(double valeur);

// "1 opération", "0 opération", "2 opérations", "1 500 opérations".
QString Texte_Nombre_Operations(qint64 nombre);

// count + " opérations " + " Crédit envoyé: X DA" + " Supplément: X DA" + " Crédit reçu: X DA"
// + " Manque: X DA", a part absent when its total rounds to 0.
QString Texte_Recap(int nombreOperations, const Recap_Journal &recap);

// Footer text while balances are hidden.
inline QString Texte_Recap_Masque() { return QStringLiteral("Opérations: Masqué"); }
