#!/usr/bin/env bash
# Prepares demo/ as a program folder (executable, settings, simulated devices, own database
# on its own port) and starts the program there. Called by "./run.sh demo" after the build.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build
DEMO=$ROOT/demo
DEMO_PORT=${KORVANE_DEMO_PORT:-33071}
DEMO_USER=DEMO
DEMO_PASSWORD=demo1234

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && ${QT_QPA_PLATFORM:-} != offscreen ]]; then
  cat <<MSG
Aucun affichage graphique n'est disponible (DISPLAY est vide): la fenêtre ne peut pas s'ouvrir.
Pour lancer la démonstration dans un écran virtuel:
    apt-get install -y xvfb
    Xvfb :99 -screen 0 1280x800x24 -nolisten tcp &
    DISPLAY=:99 ./run.sh demo
MSG
  exit 1
fi

mkdir -p "$DEMO"
cp -f "$BUILD/korvane-gros" "$DEMO/korvane-gros"

ini_set() { # file section key value: only when absent, so the user's own changes stay
  "$BUILD/korvane-demo-setup" ini "$@"
}
ini_set "$DEMO/Parametre_Gros.ini" Base Port "$DEMO_PORT"
ini_set "$DEMO/Structure_Gros.ini" Login UserName "$DEMO_USER"
# The journal grid as a shop arranges it once (a new program folder starts with 100-pixel columns).
i=0
for largeur in 30 81 100 110 125 80 150 105 105 84 88 128 18; do
  ini_set "$DEMO/DBGrid_Gros.ini" Main_DBG_Gros "$i" "$largeur"
  i=$((i + 1))
done

SIM_PID=
cleanup() { [[ -n $SIM_PID ]] && kill "$SIM_PID" 2>/dev/null || true; }
trap cleanup EXIT

if [[ -x $BUILD/modem-sim ]]; then
  # shellcheck source=/dev/null
  source "$ROOT/tools/modem-sim/demo-sim.sh"
fi

echo "Préparation de la base de données de démonstration (port $DEMO_PORT)..."
"$BUILD/korvane-demo-setup" base "$DEMO" "$DEMO_USER" "$DEMO_PASSWORD"

echo
echo "Korvane Gros démarre dans $DEMO"
echo "  Nom d'utilisateur : $DEMO_USER"
echo "  Mot de passe      : $DEMO_PASSWORD"
echo "  Client enregistré : CLIENT DEMO, 07 70 12 34 56 (Djezzy)"
echo
cd "$DEMO"
"$DEMO/korvane-gros"
