#pragma once
// Postes_Magasin_Page: the "Postes du magasin" page of the settings dialog. On the server station:
// the network the server listens on (interface chosen, TLS made for it), "Ajouter un poste" (the
// station's account and its station file, saved where the owner chooses, e.g. a USB key), the
// stations connected now with "Retirer le poste", and a new password for this station's account.
// On any station: "Rejoindre un magasin" reads a station file. The work is done by
// settings/postes_magasin.h and storage/fichier_poste.h; the owner connection and the password
// change come from the program through the functions handed in.

#include "storage/parametres.h"

#include <QSqlDatabase>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class Postes_Magasin_Page : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        std::function<QSqlDatabase(QString *erreur)> Proprietaire;
        std::function<bool(QString *erreur)> Changer_Mot_De_Passe;
    };
    Postes_Magasin_Page(const QString &dossierProgramme, const Parametres_Globaux &parametres, QWidget *parent = nullptr);

    void Definir_Services(Services s) { m_services = std::move(s); }
    // Replace the file dialogs (tests): a path, empty when cancelled.
    void Definir_Choix_Fichiers(std::function<QString()> enregistrer, std::function<QString()> ouvrir);

    // Reloads the interfaces, the state and the list.
    void Actualiser();

    void Ecouter_ButtonClick();
    void Ajouter_Poste_ButtonClick();
    void Retirer_Poste_ButtonClick();
    void Rejoindre_ButtonClick();
    void Mot_De_Passe_ButtonClick();

    QLabel *Etat_Label = nullptr;
    QComboBox *Interface_ComboBox = nullptr;
    QPushButton *Ecouter_Button = nullptr;
    QPushButton *Ajouter_Poste_Button = nullptr;
    QTableWidget *Postes_Table = nullptr;
    QPushButton *Retirer_Poste_Button = nullptr;
    QPushButton *Actualiser_Button = nullptr;
    QPushButton *Mot_De_Passe_Button = nullptr;
    QPushButton *Rejoindre_Button = nullptr;

private:
    QSqlDatabase proprietaire();
    void message(const QString &texte, bool erreur = false);

    QString m_dossier;
    const Parametres_Globaux &m_parametres;
    Services m_services;
    std::function<QString()> m_enregistrer;
    std::function<QString()> m_ouvrir;
};
