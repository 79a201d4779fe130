/*
 * Plugs the two help entries into the main window's menu. Aide opens a guide window built on first
 * use and reused afterwards; À propos shows a modal box whose rich text is assembled from the
 * program's version, data folder, database connection and session user. This object and the guide
 * window are both children of the main window, so they are destroyed with it.
 */
#include "app/ui/fenetres_aide.h"

#include "app/programme.h"
#include "app/ui/korvane_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

Fenetres_Aide::Fenetres_Aide(Programme &programme, TKorvane_Form &principale)
    : QObject(&principale)
    , m_programme(programme)
    , m_principale(principale)
{
    setObjectName(QStringLiteral("Fenetres_Aide"));
    principale.Brancher(TKorvane_Form::Entree::Aide, [this](int) { Ouvrir_Guide(); });
    principale.Brancher(TKorvane_Form::Entree::A_Propos, [this](int) { Ouvrir_A_Propos(); });
}

void Fenetres_Aide::Ouvrir_Guide()
{
    // Built only once: later calls just show, raise and focus it. Escape closes the window, which
    // only hides it, so the same window and page come back.
    if (!Guide) {
        // A window of its own beside the main one: the clerk reads while working.
        Guide = new QWidget(&m_principale, Qt::Window);
        Guide->setObjectName(QStringLiteral("Guide_Form"));
        Guide->setWindowTitle(QStringLiteral("Aide de Korvane Gros"));
        Guide_Texte = new QTextBrowser(Guide);
        Guide_Texte->setObjectName(QStringLiteral("Guide_Texte"));
        Guide_Texte->setOpenExternalLinks(true);
        // Loaded from the compiled-in resource, so the guide shown does not depend on any
        // installed copy.
        Guide_Texte->setSource(QUrl(Chemin_Guide()));
        (new QVBoxLayout(Guide))->addWidget(Guide_Texte);
        auto *fermer = new QShortcut(QKeySequence(Qt::Key_Escape), Guide);
        connect(fermer, &QShortcut::activated, Guide, &QWidget::close);
        Guide->resize(820, 640);
    }
    Guide->show();
    Guide->raise();
    Guide->activateWindow();
}

QString Fenetres_Aide::Texte_A_Propos() const
{
    QSqlDatabase db = m_programme.Base();
    const QString serveur = m_programme.Version_Serveur();
    QString base = db.databaseName();
    // On the server station the line reads the database name followed by ", sur le serveur de ce
    // poste"; on other stations the host and port are appended instead. The MariaDB version is
    // added only when the server reported one.
    if (m_programme.Parametres().Le_Poste_Est_Serveur)
        base += QStringLiteral(", sur le serveur de ce poste");
    else
        base += QStringLiteral(", sur le serveur %1 (port %2)").arg(db.hostName()).arg(db.port());
    if (!serveur.isEmpty())
        base += QStringLiteral(" (MariaDB %1)").arg(serveur);
    // Every inserted value is HTML-escaped because the box renders rich text; a folder or user
    // name containing < or & would otherwise break the markup.
    return QStringLiteral("<p><b>Korvane Gros</b><br>Vente de crédit téléphonique en gros.</p>"
                          "<p>Version : %1<br>Qt %2</p>"
                          "<p>Dossier des données : %3<br>Base de données : %4</p>"
                          "<p>Utilisateur connecté : %5</p>")
        .arg(QCoreApplication::applicationVersion().toHtmlEscaped(), QString::fromLatin1(qVersion()),
             QDir::toNativeSeparators(m_programme.Dossier()).toHtmlEscaped(), base.toHtmlEscaped(),
             m_programme.Session().UserName.toHtmlEscaped());
}

void Fenetres_Aide::Ouvrir_A_Propos()
{
    QMessageBox boite(QMessageBox::Information, QStringLiteral("À propos de Korvane Gros"), Texte_A_Propos(),
                      QMessageBox::Ok, &m_principale);
    boite.setObjectName(QStringLiteral("A_Propos"));
    boite.setTextFormat(Qt::RichText);
    // Selectable text lets the version and paths be copied from the box.
    boite.setTextInteractionFlags(Qt::TextSelectableByMouse);
    boite.exec();
}
