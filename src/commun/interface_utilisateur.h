#pragma once
// Interface_Utilisateur: the only way core code (engine, stores, check chains) reaches the
// user. The main window implements it with labels, gauges, message boxes and sounds; tests
// implement it by recording every call. Core never includes a widget.
//
// Pieces of work extend this interface as they need a new kind of feedback; every method
// has a harmless default so a recorder only overrides what it checks.

#include "commun/operateur.h"

#include <QString>

enum class Son {
    Valide,  // "Valide.Wav"
    Succes,  // "Succes.Wav"
    Echec,   // "Echec.Wav"
    Credit,  // "Credit.Wav"
};

class Interface_Utilisateur
{
public:
    virtual ~Interface_Utilisateur() = default;

    // Modal message with an OK button ("...!").
    virtual void Afficher_Message(const QString &texte) { Q_UNUSED(texte); }
    // Error box for a failure nobody handled (database error text, ...).
    virtual void Afficher_Erreur(const QString &texte) { Q_UNUSED(texte); }
    // Yes/No question; true for Yes.
    virtual bool Poser_Question(const QString &texte) { Q_UNUSED(texte); return false; }

    virtual void Jouer_Son(Son son) { Q_UNUSED(son); }

    // Operator panel of the main window.
    virtual void Afficher_Credit(Operateur op, const QString &texte) { Q_UNUSED(op); Q_UNUSED(texte); }
    virtual void Afficher_Bonus(Operateur op, const QString &texte) { Q_UNUSED(op); Q_UNUSED(texte); }
    virtual void Afficher_Attente(Operateur op, const QString &texte) { Q_UNUSED(op); Q_UNUSED(texte); }
    virtual void Afficher_Signal(Operateur op, int valeur) { Q_UNUSED(op); Q_UNUSED(valeur); }
    virtual void Afficher_Batterie(Operateur op, int niveau, bool en_charge) { Q_UNUSED(op); Q_UNUSED(niveau); Q_UNUSED(en_charge); }
    // The device stopped answering (gauges greyed) or answers again.
    virtual void Afficher_Appareil_Muet(Operateur op, bool muet) { Q_UNUSED(op); Q_UNUSED(muet); }

    virtual void Rafraichir_Recap() {}

    // The engine's additions.
    // Low-balance flag of an operator (its threshold is above the last credit read).
    virtual void Definir_Alerte_Credit(Operateur op, bool credit_bas) { Q_UNUSED(op); Q_UNUSED(credit_bas); }
    // The network accepted a Mobilis activation SMS: show the contract window (not modal).
    virtual void Afficher_Fenetre_Contrat() {}
};
