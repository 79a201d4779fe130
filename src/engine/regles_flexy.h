#pragma once
// Reply rules of a transfer dialogue, one classifier per operator. Each takes the decoded,
// upper-case reply and the state it needs, tests the operator's keywords in their fixed order
// and says what the engine must do next. Pure functions: the engine (Execution) acts on the
// decision, tests read it from tables of real replies.

#include "journal/codes_transfert.h"

#include <QString>

enum class Action_Flexy {
    Attendre,             // no rule decides: wait for the next reply (or the no-answer timer)
    Confirmer,            // write the menu answer in Decision_Flexy::reponse_menu
    Annuler,              // the user asked for a cancellation: write the cancellation
    Refuser_Menu,         // Mobilis menu whose confirm choice carries no digit: cancel, failure
    Succes,               // result text: record the reply as the final message
    Confirmer_Et_Succes,  // Mobilis modes 2 and 9: confirmation and success at once
    Echec,                // failure with the reply as message
    Message_Envoye,       // Mobilis activation SMS accepted by the network
};

struct Decision_Flexy
{
    Action_Flexy action = Action_Flexy::Attendre;
    int regle = 0;          // number of the rule that decided, 0 when none
    QString reponse_menu;   // Confirmer: the menu digits to send
    // Succes: the reply names a delivery ("TRANSFERE DE VOTRE COMPTE", ...), not only a
    // cancellation notice ("EST ANNULEE").
    bool livraison = false;
    QString trace;          // Mobilis: classification text for the day log, empty otherwise
};

Decision_Flexy Classer_Flexy_Djezzy(const QString &reponse, bool annulation_demandee);
Decision_Flexy Classer_Flexy_Ooredoo(const QString &reponse, bool annulation_demandee, double montant);
Decision_Flexy Classer_Flexy_Mobilis(const QString &reponse, Mode_Operation mode);

// The menu digits that label a keyword ("1" for a line "1: CONFIRMER"), "0" when none.
QString Code_Avant_Mot(const QString &mot, const QString &reponse);
// The same, but empty when no digits label the keyword (so a "0" label stays distinguishable).
QString Chiffres_Avant_Mot(const QString &mot, const QString &reponse);

// Whether a reply is the operator's own text, not a report of the device itself (an "ERROR"
// or "+CME ERROR:" answering the command written, a signal or battery report).
bool Texte_Operateur(const QString &reponse);
// Once the confirmation was answered the network may have delivered: only the operator's own
// text can then fail the transfer; a device report leaves it waiting for that text.
Decision_Flexy Apres_Confirmation(const Decision_Flexy &d, const QString &reponse);
