#pragma once
// Reply rules of a balance consultation (and of the health replies that follow it), one
// classifier per operator, and the reading of the figures out of a balance text. Pure
// functions used by Execution and tested with tables of device replies.

#include "commun/operateur.h"

#include <QString>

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

// The number that starts at the first digit from position p: digits before the first "," or
// "." are the whole part, digits right after it the fraction. 0 when no digit follows p.
double Lire_Montant(const QString &reponse, qsizetype position);

struct Lecture_Credit
{
    double credit = 0;
    double bonus = 0;
    // What the journal rows receive: credit + bonus on Djezzy, the credit alone elsewhere.
    double chiffre_journal = 0;
};

Lecture_Credit Lire_Credit(Operateur op, const QString &reponse, qsizetype position_credit);
