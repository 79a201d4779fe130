#pragma once
// The engine's way to the user. Messages and error boxes are modal: opened inside a reply
// handler or a timer, their event loop would let the next reply or timer run while the step
// that opened them is half done. They are shown once the engine's handler has returned;
// everything else (labels, gauges, sounds) goes through at once.

#include "commun/interface_utilisateur.h"

#include <QObject>

class Interface_Differee : public Interface_Utilisateur
{
public:
    explicit Interface_Differee(QObject *contexte) : m_contexte(contexte) {}
    void Definir_Cible(Interface_Utilisateur *cible) { m_cible = cible; }

    void Afficher_Message(const QString &texte) override;
    void Afficher_Erreur(const QString &texte) override;
    bool Poser_Question(const QString &texte) override { return m_cible->Poser_Question(texte); }
    void Jouer_Son(Son son) override { m_cible->Jouer_Son(son); }
    void Afficher_Credit(Operateur op, const QString &texte) override { m_cible->Afficher_Credit(op, texte); }
    void Afficher_Bonus(Operateur op, const QString &texte) override { m_cible->Afficher_Bonus(op, texte); }
    void Afficher_Attente(Operateur op, const QString &texte) override { m_cible->Afficher_Attente(op, texte); }
    void Afficher_Signal(Operateur op, int valeur) override { m_cible->Afficher_Signal(op, valeur); }
    void Afficher_Batterie(Operateur op, int niveau, bool en_charge) override
    {
        m_cible->Afficher_Batterie(op, niveau, en_charge);
    }
    void Afficher_Appareil_Muet(Operateur op, bool muet) override { m_cible->Afficher_Appareil_Muet(op, muet); }
    void Rafraichir_Recap() override { m_cible->Rafraichir_Recap(); }
    void Definir_Alerte_Credit(Operateur op, bool credit_bas) override { m_cible->Definir_Alerte_Credit(op, credit_bas); }
    void Afficher_Fenetre_Contrat() override { m_cible->Afficher_Fenetre_Contrat(); }

private:
    QObject *m_contexte;
    Interface_Utilisateur *m_cible = nullptr;
};
