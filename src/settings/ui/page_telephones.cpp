/*
 * Shows the machine's serial ports in a table for the settings page. Charger lists them untested
 * next to the assignment it is given, and Tester lists them again and probes each one. The
 * assistant button opens the start-up assistant as a modal dialog, passing on the same release
 * callback, and runs m_apres only when the assistant is accepted.
 */
#include "settings/ui/page_telephones.h"

#include "modem/noms_stables.h"
#include "settings/ui/assistant_demarrage_form.h"
#include "settings/ui/table_telephones.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

Page_Telephones::Page_Telephones(const QString &dossier_programme, QSqlDatabase db, QWidget *parent)
    : QWidget(parent)
    , m_dossier(dossier_programme)
    , m_db(db)
{
    setObjectName(QStringLiteral("Telephones_TabSheet"));
    auto *l = new QVBoxLayout(this);
    auto *aide = new QLabel(QStringLiteral("Chaque port série de l'ordinateur, sous son nom stable (la prise USB, "
                                           "qui ne change pas quand on rebranche). « Tester » demande à chaque "
                                           "téléphone s'il répond et de quel opérateur est sa SIM."),
                            this);
    aide->setWordWrap(true);
    l->addWidget(aide);
    Table = new Table_Telephones(this);
    l->addWidget(Table, 1);
    auto *boutons = new QHBoxLayout;
    Tester_Button = new QPushButton(QStringLiteral("Tester"), this);
    Tester_Button->setObjectName(QStringLiteral("Tester_Button"));
    Assistant_Button = new QPushButton(QStringLiteral("Assistant de démarrage…"), this);
    Assistant_Button->setObjectName(QStringLiteral("Assistant_Button"));
    boutons->addWidget(Tester_Button);
    boutons->addStretch();
    boutons->addWidget(Assistant_Button);
    l->addLayout(boutons);
    connect(Tester_Button, &QPushButton::clicked, this, &Page_Telephones::Tester);
    connect(Assistant_Button, &QPushButton::clicked, this, [this] {
        // A new assistant is made on each click, so its first show searches the ports again. The
        // dialog's own results are not copied into this page.
        TAssistant_Demarrage_Form assistant(m_dossier, m_db, this);
        assistant.Definir_Liberation(m_liberer);
        if (assistant.exec() == QDialog::Accepted && m_apres)
            m_apres();
    });
}

void Page_Telephones::Charger(const Par_Operateur<int> &affectation)
{
    // The affectation is kept so that Tester can show the same assignment beside its fresh
    // results.
    m_affectation = affectation;
    // The ports are listed here but not probed, so loading the page never waits on the telephones.
    m_telephones = Lister_Telephones(m_dossier, Racine_Ports_Serie(m_dossier));
    Table->Afficher(m_telephones, m_affectation);
}

void Page_Telephones::Tester()
{
    m_telephones = Lister_Telephones(m_dossier, Racine_Ports_Serie(m_dossier));
    // Ports the program holds get their Etat here, as in the assistant, and are shown instead of
    // being probed.
    if (m_liberer)
        for (Telephone_Trouve &t : m_telephones)
            t.Etat = m_liberer(t.Port.Peripherique);
    QProgressDialog progres(QStringLiteral("Essai des ports série…"), QString(), 0, int(m_telephones.size()), this);
    progres.setMinimumDuration(300);
    Tester_Telephones(m_telephones, Delai_Reponse_Telephone, [&](int fait, int) {
        progres.setValue(fait);
        QApplication::processEvents();
    });
    // The table shows the probes beside the stored affectation, not a proposal from the SIMs.
    Table->Afficher(m_telephones, m_affectation);
}
