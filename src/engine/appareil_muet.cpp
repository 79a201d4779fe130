// The engine and a device that answers nothing at all (Liaison::Appareil_Muet): its panel
// says so, what waits in its queue fails without being charged, a probe asks "AT" until it
// answers, and the link then reads its balance again. Also the port change the settings gave a
// busy link, applied once it is idle.

#include "engine/execution.h"

#include "engine/appareil_muet.h"
#include "modem/liaison.h"

void Execution::afficher_muet(Operateur op)
{
    m_ui->Afficher_Appareil_Muet(op, true);
    credit_label(op, Texte_Telephone_Muet());
    m_ui->Afficher_Attente(op, Texte_Telephone_Muet());
    m_ui->Afficher_Bonus(op, QString());
}

void Execution::appareil_muet(Operateur op)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    afficher_muet(op);
    e.sonde_timer.start();
    // A transfer under way ends by its own no-answer time. A reading stops now.
    if (e.etape == Etape::Aucune && l.Etat_Port == 2) {
        liberer_lecture(op);
    }
    if (!l.Occupee())
        echouer_file_muette(op);
}

void Execution::echouer_file_muette(Operateur op)
{
    Etat_Operateur &e = etat(op);
    File_Operations file;
    std::swap(file, e.file);
    for (const Ligne_File &ligne : file) {
        if (ligne.Est_Menage())
            continue;
        if (ligne.Mode_ID == Mode_Operation::Activation_Mobilis) {
            Q_EMIT Activation_Mobilis_Echouee(ligne.Numero, ligne.N_Serie,
                                              QStringLiteral("Le téléphone de Mobilis ne répond pas: le message "
                                                             "d'activation n'est pas parti!"));
            continue;
        }
        // Never written to the device: a failure, and whatever was charged for it goes back.
        e.courante = ligne;
        procedure_Echec(op, Message_Telephone_Muet());
        e.courante = Ligne_File();
        Q_EMIT Operation_Terminee(ligne.Transfert_ID);
    }
    afficher_muet(op);
}

void Execution::sonder(Operateur op)
{
    Liaison &l = m_liaisons[op];
    if (!l.Muet()) {
        etat(op).sonde_timer.stop();
        return;
    }
    if (l.Occupee() || l.Port().ComNumber() == 0)
        return;
    ecrire([&] { l.Ecrire_Commande(QStringLiteral("AT")); });
}

void Execution::appareil_revenu(Operateur op)
{
    Etat_Operateur &e = etat(op);
    e.sonde_timer.stop();
    m_ui->Afficher_Appareil_Muet(op, false);
    if (e.texte_credit == Texte_Telephone_Muet())
        credit_label(op, QStringLiteral("En attente.."));
    m_ui->Afficher_Attente(op, QString());
    // A fresh reading shows the balance, signal and battery again.
    if (ligne_libre(op)) {
        e.compteur_essais = 0;
        Envoyer_Requette_credit(op);
    }
}

bool Execution::appliquer_port_differe(Operateur op)
{
    Liaison &l = m_liaisons[op];
    if (!l.Appliquer_Port_Differe())
        return false;
    etat(op).sonde_timer.stop();
    m_ui->Afficher_Appareil_Muet(op, false);
    return true;
}
