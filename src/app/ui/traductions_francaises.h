#pragma once
// Qt's own texts in French: the standard buttons and dialogs from Qt's French catalogue
// (qtbase_fr, Debian's qt6-translations-l10n), and the few words of the file dialogs that this
// catalogue leaves in English ("Folder", "File", "Drive"). Installed once by main() before any
// window; tests install them the same way.

class QCoreApplication;

void Installer_Traductions_Francaises(QCoreApplication &application);
