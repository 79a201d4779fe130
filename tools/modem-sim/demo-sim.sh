# Starts the simulated devices for the demonstration and points the demo's ports at them.
# Meant to be sourced by the demo script, which defines ROOT, BUILD, DEMO, ini_set (writes an
# INI key only when absent) and SIM_PID (stopped on exit).
SIM_DIR=$DEMO/modems
mkdir -p "$SIM_DIR"
"$BUILD/modem-sim" --dossier "$SIM_DIR" --scenario "$ROOT/tools/modem-sim/demo.scenario" \
  >"$SIM_DIR/modem-sim.out" 2>&1 </dev/null &
SIM_PID=$!
for _ in $(seq 100); do
  grep -qx pret "$SIM_DIR/modem-sim.out" 2>/dev/null && break
  sleep 0.05
done
grep -qx pret "$SIM_DIR/modem-sim.out" || { echo "Les modems simulés n'ont pas démarré:" >&2; cat "$SIM_DIR/modem-sim.out" >&2; }
# The devices under stable names, as udev shows USB telephones (/dev/serial/by-path, by-id).
SERIAL_DIR=$SIM_DIR/serial
mkdir -p "$SERIAL_DIR/by-path" "$SERIAL_DIR/by-id"
prise=1
for appareil in mobilis djezzy ooredoo activation; do
  ln -sfn "$SIM_DIR/$appareil" "$SERIAL_DIR/by-path/pci-0000:00:14.0-usb-0:$prise:1.0-port0"
  ln -sfn "$SIM_DIR/$appareil" "$SERIAL_DIR/by-id/usb-Simulateur_Korvane_$appareil-if00-port0"
  prise=$((prise + 1))
done
ini_set "$DEMO/Structure_Gros.ini" Ports Racine_Serie "$SERIAL_DIR"
ini_set "$DEMO/Structure_Gros.ini" Parametres Mobilis 6
ini_set "$DEMO/Structure_Gros.ini" Parametres Djezzy 7
ini_set "$DEMO/Structure_Gros.ini" Parametres Ooredoo 5
ini_set "$DEMO/Structure_Gros.ini" Parametres Djezzy_Activation 8
ini_set "$DEMO/Structure_Gros.ini" Ports COM6 "$SERIAL_DIR/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0"
ini_set "$DEMO/Structure_Gros.ini" Ports COM7 "$SERIAL_DIR/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0"
ini_set "$DEMO/Structure_Gros.ini" Ports COM5 "$SERIAL_DIR/by-path/pci-0000:00:14.0-usb-0:3:1.0-port0"
ini_set "$DEMO/Structure_Gros.ini" Ports COM8 "$SERIAL_DIR/by-path/pci-0000:00:14.0-usb-0:4:1.0-port0"
echo "Modems simulés dans $SIM_DIR (réglages en cours de route: echo 'djezzy.panne=silence' > $SIM_DIR/controle)"
