/*
 * Main window shown after login, with a Fichier menu holding Quitter and a centred welcome label
 * giving the session's user name and whether the session is an administrator's. Every close passes
 * through closeEvent, which asks Question_Quitter with No as the default. On Yes it marks the
 * window finished and runs the end callback; later closes are then accepted without a question.
 */
#include "journal/ui/korvane_form.h"

#include "app/programme.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>

TKorvane_Form::TKorvane_Form(Programme &programme, std::function<void()> finDuProgramme, QWidget *parent)
    : QMainWindow(parent), m_programme(programme), m_fin(std::move(finDuProgramme))
{
    setObjectName(QStringLiteral("Korvane_Form"));
    setWindowTitle(QStringLiteral("Korvane"));
    auto *menu = menuBar()->addMenu(QStringLiteral("Fichier"));
    QAction *quitter = menu->addAction(QStringLiteral("Quitter"));
    // Quitter goes through close(), so it gets the same confirmation as the window's close button.
    connect(quitter, &QAction::triggered, this, &QWidget::close);

    auto *accueil = new QLabel(this);
    accueil->setAlignment(Qt::AlignCenter);
    // The label shows rich text, so the user name is escaped.
    accueil->setText(QStringLiteral("<h2>Korvane Gros</h2><p>Session ouverte : <b>%1</b>%2</p>")
                         .arg(m_programme.Session().UserName.toHtmlEscaped(),
                              m_programme.Session().Administrateur ? QStringLiteral(" (administrateur)")
                                                                   : QString()));
    setCentralWidget(accueil);
}

void TKorvane_Form::closeEvent(QCloseEvent *event)
{
    if (m_fini) {
        event->accept();
        return;
    }
    if (QMessageBox::question(this, windowTitle(), Question_Quitter(), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No)
        != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // Set before m_fin runs, so a close started by m_fin itself is accepted at once.
    m_fini = true;
    if (m_fin)
        m_fin();
    event->accept();
}
