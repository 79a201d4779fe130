#pragma once
// Fenetres_Donnees: what keeps the shop's data safe, in the main window. On the server
// station, the day's backup runs off the window thread at the first start of the day (and at
// "Quitter" when it did not), "Sauvegarder maintenant" and "Restaurer une sauvegarde" for
// administrators, and the date of the last backup in the status bar (red past two days). Also
// tells administrators when this station's clock is off the server's.
//
// Created by the session start, a child of the main window.

#include <QObject>
#include <QPointer>

class Programme;
class QLabel;
class QWidget;
class TKorvane_Form;

class Fenetres_Donnees : public QObject
{
    Q_OBJECT
public:
    Fenetres_Donnees(Programme &programme, TKorvane_Form &principale);

    void Sauvegarder_Maintenant();
    void Restaurer();
    void Afficher_Etat();

private:
    void sauvegarder(bool demandee);

    Programme &m_programme;
    TKorvane_Form &m_principale;
    QLabel *m_etat = nullptr;
    bool m_enCours = false;
};

// At "Quitter" on the server station: the day's backup when none was made today, with a busy
// window while it runs.
void Sauvegarde_De_Fin(Programme &programme, QWidget *parent);
