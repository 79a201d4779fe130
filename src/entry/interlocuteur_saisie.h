#pragma once
// Interlocuteur_Saisie: how the entry check chains talk to the user. The entry window
// implements it with its own boxes (the question window, warning boxes) parented to itself;
// tests implement it by recording every call and answering from a script.

#include <QString>

class Interlocuteur_Saisie
{
public:
    virtual ~Interlocuteur_Saisie() = default;
    // A refusal: modal box with an OK button.
    virtual void Message(const QString &texte) = 0;
    // A database failure nobody handles: the application's error box.
    virtual void Erreur(const QString &texte) = 0;
    // The question window (title and question, "Oui" / "Non"); true for "Oui".
    virtual bool Question(const QString &titre, const QString &question) = 0;
    // A warning box with Yes (the default) and No; true for Yes.
    virtual bool Avertissement(const QString &texte) = 0;
};
