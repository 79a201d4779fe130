/*
 * Builds a session's activation windows as children of the main window and wires them into its
 * menu. The contract window is made first because the assistant receives it, and the assistant
 * reaches the engine only through the Liens_Activation callbacks. Each callback holds a guarded
 * pointer to the engine, so it does nothing, or reports the device missing, once the engine is
 * absent or destroyed. The Mobilis panel's distributor warning is refreshed at construction and
 * after each opening of the distributor dialog.
 */
#include "app/ui/fenetres_activation.h"

#include "activation/distributeur_mobilis.h"
#include "activation/ui/activation_form.h"
#include "activation/ui/distributeur_mobilis_form.h"
#include "activation/ui/impression_contrat_form.h"
#include "app/programme.h"
#include "engine/execution.h"
#include "app/ui/korvane_form.h"
#include "app/ui/panneau_operateur.h"

#include <QLabel>
#include <QPointer>

Fenetres_Activation::Fenetres_Activation(Programme &programme, TKorvane_Form &principale, Execution *moteur)
    : QObject(&principale), m_programme(programme), m_principale(principale)
{
    Impression_Contrat_Form = new TImpression_Contrat_Form(programme.Base(), programme.Dossier(),
                                                           programme.Parametres().En_Developpement, &principale);
    // A guarded pointer because the lambdas below outlive this constructor; a null engine and a
    // destroyed engine both read as false.
    QPointer<Execution> m(moteur);
    Liens_Activation liens;
    liens.liaisons = moteur ? &moteur->Les_Liaisons() : nullptr;
    liens.ui = &principale;
    liens.mobilis = [m](const QString &numero, const QString &n_serie) {
        // A port number of 0 counts as no device plugged in; the returned text is the error to
        // show, and an empty string means the request was passed to the engine.
        if (!m || m->Liaison_De(Mobilis).Port().ComNumber() == 0)
            return QStringLiteral("L'appareil de \"Mobilis\" n'est pas branché!");
        m->Ajouter_Activation_Mobilis(numero, n_serie);
        return QString();
    };
    liens.rendre_ooredoo = [m] {
        if (m && m->Liaison_De(Ooredoo).Port().ComNumber() != 0)
            m->Envoi_Manuel(Ooredoo);
    };
    liens.rendre_djezzy = [m] {
        if (m && m->Liaison_De(Djezzy).Port().ComNumber() != 0)
            m->Envoi_Manuel(Djezzy);
    };
    Activation_Form = new TActivation_Form(programme.Parametres(), liens, Impression_Contrat_Form, &principale);
    principale.Brancher(TKorvane_Form::Entree::Activation, [this](int) { Activation_Form->Ouvrir(); });
    principale.Definir_Fenetre_Contrat([this] { Activation_Form->Activation_Mobilis_Envoyee(); });
    // Without an engine no failure signal is connected, but the assistant still opens.
    if (moteur)
        connect(moteur, &Execution::Activation_Mobilis_Echouee, Activation_Form,
                &TActivation_Form::Activation_Mobilis_Echouee);

    Distributeur_Mobilis_Form = new TDistributeur_Mobilis_Form(programme.Dossier(), &principale);
    principale.Brancher(TKorvane_Form::Entree::Distributeur, [this](int) {
        Distributeur_Mobilis_Form->Ouvrir();
        Afficher_Avertissement_Distributeur();
    });
    // Runs once here so the warning matches the saved choice before the dialog is ever opened.
    Afficher_Avertissement_Distributeur();
}

void Fenetres_Activation::Afficher_Avertissement_Distributeur()
{
    if (QLabel *l = m_principale.Panneau(Mobilis)->Distributeur_Label)
        l->setVisible(!Distributeur_Mobilis_Choisi(m_programme.Dossier()));
}
