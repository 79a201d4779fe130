#!/usr/bin/env bash
# Lays a program folder down in DIR (the executable and its first settings; the program creates
# its database there at first start) and registers the launcher and the icon in the user's
# applications menu. Called by "./run.sh install DIR" after the build.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KORVANE_BUILD:-$ROOT/build-release}
DIR=$(realpath -m "${1:?usage: ./run.sh install DOSSIER}")
# The program's own database server; Debian's MariaDB service may already hold 3306.
PORT=${KORVANE_PORT:-33070}
DATA=${XDG_DATA_HOME:-$HOME/.local/share}

mkdir -p "$DIR"
install -m 755 "$BUILD/korvane-gros" "$DIR/korvane-gros"
ini_set() { # file section key value: only when absent, so a reinstall keeps the shop's settings
  "$BUILD/korvane-demo-setup" ini "$@"
}
ini_set "$DIR/Parametre_Gros.ini" Base Port "$PORT"

# Icon in every size of the theme, then the launcher pointing at this folder.
for taille in 16 32 48 64 128 256; do
  install -D -m 644 "$ROOT/resources/desktop/korvane-gros-$taille.png" \
    "$DATA/icons/hicolor/${taille}x${taille}/apps/korvane-gros.png"
done
install -D -m 644 "$ROOT/resources/desktop/korvane-gros.svg" "$DATA/icons/hicolor/scalable/apps/korvane-gros.svg"
lanceur=$DATA/applications/korvane-gros.desktop
mkdir -p "$DATA/applications"
sed "s|@DOSSIER@|$DIR|g" "$ROOT/resources/desktop/korvane-gros.desktop" >"$lanceur"
cp -f "$lanceur" "$DIR/korvane-gros.desktop"
command -v update-desktop-database >/dev/null && update-desktop-database -q "$DATA/applications" || true
command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t "$DATA/icons/hicolor" || true

cat <<MSG
Korvane Gros est installé dans $DIR
  Lanceur : $lanceur (menu des applications, rubrique Bureautique)
  Démarrage : « Korvane Gros » dans le menu, ou $DIR/korvane-gros
  Au premier démarrage le programme crée sa base de données dans $DIR/mysql (port $PORT)
  et demande de créer le premier administrateur.
MSG
