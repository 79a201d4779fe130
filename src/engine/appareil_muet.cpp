// A device that answers nothing at all (Liaison::Appareil_Muet): its panel says so, what waits
// in its queue fails without being charged, a probe asks "AT" until it answers, and the link
// then reads its balance again. Also the port change the settings gave a busy link, applied
// once it is idle.

#include "engine/poste_operateur.h"

#include "engine/appareil_muet.h"
#include "modem/liaison.h"

void Poste_Operateur::afficher_muet()
{
    m_ui->Afficher_Appareil_Muet(m_op, true);
    credit_label(Texte_Telephone_Muet());
    m_ui->Afficher_Attente(m_op, Texte_Telephone_Muet());
    m_ui->Afficher_Bonus(m_op, QString());
}

void Poste_Operateur::appareil_muet()
{
    Liaison &l = m_liaison;
    afficher_muet();
    m_sonde_timer.start();
    // A transfer under way ends by its own no-answer time. A reading stops now.
    if (m_etape == Etape::Aucune && l.Etat_Port == Etat_Port::Consultation) {
        liberer_lecture();
    }
    if (!l.Occupee())
        echouer_file_muette();
}

void Poste_Operateur::echouer_file_muette()
{
    File_Operations file;
    std::swap(file, m_file);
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
        m_courante = ligne;
        procedure_Echec(Message_Telephone_Muet());
        m_courante = Ligne_File();
        Q_EMIT Operation_Terminee(ligne.Transfert_ID);
    }
    afficher_muet();
}

void Poste_Operateur::sonder()
{
    Liaison &l = m_liaison;
    if (!l.Muet()) {
        m_sonde_timer.stop();
        return;
    }
    if (l.Occupee() || l.Port().ComNumber() == 0)
        return;
    ecrire([&] { l.Ecrire_Commande(QStringLiteral("AT")); });
}

void Poste_Operateur::appareil_revenu()
{
    m_sonde_timer.stop();
    m_ui->Afficher_Appareil_Muet(m_op, false);
    if (m_texte_credit == Texte_Telephone_Muet())
        credit_label(QStringLiteral("En attente.."));
    m_ui->Afficher_Attente(m_op, QString());
    // A fresh reading shows the balance, signal and battery again.
    if (Libre()) {
        m_compteur_essais = 0;
        Commencer_Lecture_Solde();
    }
}

bool Poste_Operateur::appliquer_port_differe()
{
    Liaison &l = m_liaison;
    if (!l.Appliquer_Port_Differe())
        return false;
    m_sonde_timer.stop();
    m_ui->Afficher_Appareil_Muet(m_op, false);
    return true;
}
