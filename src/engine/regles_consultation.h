#pragma once
// Reply rules of a balance consultation (and of the health replies that follow it), one
// classifier per operator, and the reading of the figures out of a balance text. Pure
// functions used by Execution and tested with tables of device replies.

#include "commun/operateur.h"

#include <QString>

#include <optional>

enum class Action_Consultation {
    Rien,            // a reply holding "OK" that no rule names: nothing to do
    Lecture_Credit,  // a balance text: record the figures, then the operator's next step
    Ecrire_700,      // Djezzy "AGAIN": write "*700#"
    Ecrire_CSQ,      // Djezzy "MAX NUMBER": write "AT+CSQ"
    Mode_Codage_7,   // "+CME ERROR: 100": switch the link's coding and ask again
    Erreur,          // "ERROR": retry, or give up after three retries
    Redemander,      // network busy: ask again at once
    Menu_Un,         // Mobilis menu holding "1:": answer "1"
    Signal,          // "+CSQ:" report
    Batterie,        // "+CBC:" report: end of the consultation
    Inattendu,       // nothing known and no "OK"
};

struct Decision_Consultation
{
    Action_Consultation action = Action_Consultation::Rien;
    int regle = 0;
    qsizetype position_credit = -1; // Lecture_Credit: where the credit keyword starts
};

Decision_Consultation Classer_Consultation_Djezzy(const QString &reponse);
Decision_Consultation Classer_Consultation_Ooredoo(const QString &reponse);
Decision_Consultation Classer_Consultation_Mobilis(const QString &reponse);
Decision_Consultation Classer_Consultation(Operateur op, const QString &reponse);

// Whether a Mobilis reply is a balance text (CREDIT EST, SOLDE, CRDIT/CREDIT/CRÉDIT, *720#:,
// ARSELLI).
bool Est_Texte_Solde_Mobilis(const QString &reponse);

// The figure that starts at the first digit from position p, read whole: dots, commas, spaces
// and non-breaking spaces may group thousands ("1.250.000,00", "1,250,000.00", "12 500"); the
// last dot or comma followed by one or two digits is the decimal one. A figure whose grouping
// could be read two ways ("1.2345", "1.250.00", "1,250.000,5") is not read: nullopt, with
// *brut set to its text. 0 when no digit follows p.
std::optional<double> Lire_Montant(const QString &reponse, qsizetype position, QString *brut = nullptr);

struct Lecture_Credit
{
    // false: a figure could not be read unambiguously; the reading settles nothing.
    bool lisible = true;
    QString brut;  // the figure's text when it was not read
    double credit = 0;
    double bonus = 0;
    // What the journal rows receive: credit + bonus on Djezzy, the credit alone elsewhere.
    double chiffre_journal = 0;
};

Lecture_Credit Lire_Credit(Operateur op, const QString &reponse, qsizetype position_credit);
