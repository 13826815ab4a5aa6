#!/usr/bin/env python3
"""The page of `binario view` read as a person reads it: headless Chromium,
driven by Selenium, at a desktop size and a phone size, light and dark, with
and without diagnostics. On every one: no two visible labels overlap, the
page never scrolls sideways, every kilometre on the axis says "km", the
scales of the profile rows carry their units, the legend is there, the
run-out after the line's end is marked, and axe-core finds no serious or
critical accessibility fault. The diagnostics are reached and opened from the
keyboard. The pictures are kept in ARTEFATTI for a person to look at.

Usage: vista_browser_test.py BINARIO AXE_MIN_JS ARTEFATTI. Exits 77 (skipped)
when Chromium is missing; with Chromium but without its driver, Selenium or
axe-core (scripts/axe-core) it fails.
"""
import base64
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    webdriver = None

ATTESA = 30  # seconds; every wait ends by itself
MISURE = [("1400", 1400, 1000), ("390", 390, 844)]
SCHEMI = ["chiaro", "scuro"]

# Visible text boxes of each drawing that intersect, by more than a hair.
SOVRAPPOSTE = """
const coppie = [];
for (const id of ['mappa', 'profilo']) {
  const scatole = [];
  for (const t of document.querySelectorAll('#' + id + ' text')) {
    if (getComputedStyle(t).visibility === 'hidden' || !t.textContent) continue;
    const r = t.getBoundingClientRect();
    if (r.width > 0 && r.height > 0) scatole.push([t.textContent, r]);
  }
  for (let i = 0; i < scatole.length; ++i)
    for (let j = i + 1; j < scatole.length; ++j) {
      const a = scatole[i][1], b = scatole[j][1];
      if (a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5)
        coppie.push(id + ': "' + scatole[i][0] + '" / "' + scatole[j][0] + '"');
    }
}
return coppie;
"""

AXE = """
const fine = arguments[arguments.length - 1];
axe.run(document, {resultTypes: ['violations']}).then(
  r => fine(r.violations.filter(v => v.impact === 'serious' || v.impact === 'critical')
                        .map(v => v.id + ' (' + v.impact + '): ' + v.nodes.slice(0, 3).map(n => n.target.join(' ')).join('; '))),
  e => fine(['axe non è partito: ' + e]));
"""


def browser(cartella_profilo, larghezza, altezza):
    opzioni = webdriver.ChromeOptions()
    opzioni.binary_location = CHROMIUM
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--hide-scrollbars", "--user-data-dir=" + cartella_profilo,
                 f"--window-size={larghezza},{altezza}"):
        opzioni.add_argument(flag)
    driver = webdriver.Chrome(service=Service(executable_path=DRIVER), options=opzioni)
    # A headless window is never narrower than 500 px: the phone's width is
    # the device's, as a phone reports it.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": larghezza, "height": altezza, "deviceScaleFactor": 1, "mobile": larghezza < 600})
    return driver


def controlla(driver, nome, atteso, axe, artefatti, con_diagnostica):
    """The checks on one drawn page; the faults found, as text."""
    guasti = []
    WebDriverWait(driver, ATTESA).until(lambda d: d.execute_script("return document.body.dataset.disegnato"))
    guasti += driver.execute_script(SOVRAPPOSTE)
    larga, vista = driver.execute_script(
        "return [document.documentElement.scrollWidth, document.documentElement.clientWidth];")
    if larga > vista:
        guasti.append(f"la pagina scorre di lato: {larga} px su {vista}")
    assi = driver.execute_script(
        "return Array.from(document.querySelectorAll('#profilo .asse-km'), e => e.textContent);")
    if len(assi) < 3:
        guasti.append(f"asse dei km con {len(assi)} etichette")
    guasti += [f"etichetta dell'asse senza unità: {a!r}" for a in assi if not a.startswith("km ")]
    scale = driver.execute_script(
        "return Array.from(document.querySelectorAll('#profilo .scala'), e => e.textContent);")
    for unita in (" m", " ‰", " km/h"):
        con = [s for s in scale if s.endswith(unita)]
        if len(con) != 2:
            guasti.append(f"scala in{unita}: {con} fra {scale}")
    legenda = driver.execute_script(
        "return Array.from(document.querySelectorAll('#legenda li'), e => e.dataset.voce);")
    for voce in ("stazione", "segnale", "cartello", "rallentamento", "errore", "oltre la fine (uscita)"):
        if voce not in legenda:
            guasti.append(f"la legenda non ha {voce!r}: {legenda}")
    for svg in ("mappa", "profilo"):
        if not driver.find_elements(By.CSS_SELECTOR, f"#{svg} [data-tipo=oltre-fine][data-metro='29000']"):
            guasti.append(f"{svg}: il tratto oltre la fine (metro 29000) non è segnato")
    stazioni = driver.execute_script(
        "return Array.from(document.querySelectorAll('#mappa text.etichetta'))"
        ".filter(t => t.closest('[data-tipo=stazione]') && getComputedStyle(t).visibility !== 'hidden').length;")
    if stazioni < 5:
        guasti.append(f"solo {stazioni} nomi di stazione visibili sulla mappa")
    tipi = driver.execute_script(
        "return Array.from(document.querySelectorAll('#tabelle table')[0].querySelectorAll('tbody td:nth-child(3)'),"
        " e => e.textContent);")
    if "transito (28)" not in tipi:
        guasti.append(f"tipi di stazione senza nome: {tipi}")
    if con_diagnostica:
        voci = driver.find_elements(By.CSS_SELECTOR, "#diagnostica li[data-tipo=errore]")
        if not voci:
            guasti.append("nessun errore nella diagnostica")
        else:
            # From the keyboard: Tab reaches the first error, Enter opens its line.
            driver.execute_script("document.activeElement.blur(); window.scrollTo(0, 0);")
            for _ in range(8):
                ActionChains(driver).send_keys(Keys.TAB).perform()
                if driver.execute_script("return document.activeElement === arguments[0];", voci[0]):
                    break
            else:
                guasti.append("il primo errore non si raggiunge con Tab")
            ActionChains(driver).send_keys(Keys.ENTER).perform()
            if voci[0].get_attribute("aria-expanded") != "true" or not voci[0].find_elements(By.TAG_NAME, "pre"):
                guasti.append("Invio sul primo errore non apre la sua riga")
            # The error, near the start, is shown without a blank before metre 0.
            inizio = driver.execute_script("return vista.profilo.m0;")
            if inizio < 0:
                guasti.append(f"il profilo comincia al metro {inizio}, prima della linea")
    driver.execute_script(axe)
    larghezza = driver.execute_script("return window.innerWidth;")
    if larghezza != atteso:
        guasti.append(f"la finestra è larga {larghezza} px, non {atteso}")
    guasti += driver.execute_async_script(AXE)
    # What the window shows at the map and at the profile, as a person sees
    # it: a capture beyond the window would stretch it, and the map's height
    # follows the window's.
    for parte, elemento in (("mappa", "mappa"), ("profilo", "profilo")):
        driver.execute_script("document.getElementById(arguments[0]).scrollIntoView({block: 'start'});", elemento)
        foto = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
        with open(os.path.join(artefatti, nome + "-" + parte + ".png"), "wb") as f:
            f.write(base64.b64decode(foto["data"]))
    return [nome + ": " + g for g in guasti]


def main():
    if len(sys.argv) != 4:
        print("uso: vista_browser_test.py BINARIO AXE_MIN_JS ARTEFATTI", file=sys.stderr)
        return 2
    if not CHROMIUM:
        print("saltato: chromium non c'è")
        return SKIP
    if not (DRIVER and webdriver):
        print("chromium c'è ma mancano chromium-driver o python3-selenium (scripts/setup)", file=sys.stderr)
        return 1
    binario, axe_js, artefatti = sys.argv[1:]
    if not os.path.isfile(axe_js):
        print(f"manca axe-core in {axe_js}: bash scripts/axe-core", file=sys.stderr)
        return 1
    with open(axe_js, encoding="utf-8") as f:
        axe = f.read()
    os.makedirs(artefatti, exist_ok=True)
    radice = tempfile.mkdtemp(prefix="binario-vista-")
    guasti = []
    try:
        cartella = os.path.join(radice, "linea")
        subprocess.run([binario, "export", "--dir", cartella], check=True, stdout=subprocess.DEVNULL, timeout=ATTESA)
        vista = [binario, "view", "--dir", cartella, "--line", "Valmera-Lusa", "--train", "019", "--out"]
        pulita = os.path.join(radice, "pulita.html")
        subprocess.run(vista + [pulita], check=True, stdout=subprocess.DEVNULL, timeout=ATTESA)
        # A signal on a station's stop cell and a misspelt key: an error and a warning.
        servizio = os.path.join(cartella, "Valmera-Lusa_019-.txt")
        with open(servizio, "rb") as f:
            testo = f.read()
        with open(servizio, "wb") as f:
            f.write(testo.replace(b"segnale,    1600", b"segnale,    2350", 1))
        guasta = os.path.join(radice, "guasta.html")
        r = subprocess.run(vista + [guasta], stdout=subprocess.DEVNULL, timeout=ATTESA)
        assert r.returncode == 1, r.returncode
        for nome_misura, larghezza, altezza in MISURE:
            driver = browser(os.path.join(radice, "profilo-" + nome_misura), larghezza, altezza)
            try:
                driver.set_page_load_timeout(ATTESA)
                driver.set_script_timeout(ATTESA)
                for schema in SCHEMI:
                    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                        "features": [{"name": "prefers-color-scheme", "value": "dark" if schema == "scuro" else "light"}]})
                    for pagina, diagnostica in ((pulita, False), (guasta, True)):
                        driver.get("file://" + pagina)
                        nome = f"vista-{nome_misura}-{schema}" + ("-diagnostica" if diagnostica else "")
                        guasti += controlla(driver, nome, larghezza, axe, artefatti, diagnostica)
            finally:
                driver.quit()
    finally:
        shutil.rmtree(radice, ignore_errors=True)
    for g in guasti:
        print("GUASTO " + g, file=sys.stderr)
    if guasti:
        return 1
    print(f"ok: 8 pagine senza sovrapposizioni né violazioni gravi; immagini in {artefatti}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
