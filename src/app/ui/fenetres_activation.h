#pragma once
// The activation windows of a session: the assistant ("Activation", Ctrl+A), the contract
// window (opened by the assistant and by the engine after a Mobilis activation SMS) and the
// Mobilis distributor dialog (Mobilis panel's "Distributeur"). Also keeps the Mobilis panel's
// warning shown while no distributor is chosen. Children of the main window.

#include <QObject>

class Execution;
class Programme;
class TActivation_Form;
class TDistributeur_Mobilis_Form;
class TImpression_Contrat_Form;
class TKorvane_Form;

class Fenetres_Activation : public QObject
{
    Q_OBJECT
public:
    Fenetres_Activation(Programme &programme, TKorvane_Form &principale, Execution *moteur);

    TActivation_Form *Activation_Form = nullptr;
    TImpression_Contrat_Form *Impression_Contrat_Form = nullptr;
    TDistributeur_Mobilis_Form *Distributeur_Mobilis_Form = nullptr;

    void Afficher_Avertissement_Distributeur();

private:
    Programme &m_programme;
    TKorvane_Form &m_principale;
};
