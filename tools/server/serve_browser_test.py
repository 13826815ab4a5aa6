#!/usr/bin/env python3
"""`binario serve` in a real browser: headless Chromium, driven by Selenium,
shows a new error on the open page as soon as a text is saved, and drops it
once the text is fixed, without the page being reloaded. A text broken and
then emptied keeps the last good drawing on the page, with the place where
the text stops, and leaves the binary files as they were; mended, the files
are written again and the page says so.

Usage: serve_browser_test.py BINARIO. Exits 77 (skipped) when Chromium is
missing; with Chromium but without its driver or Selenium it fails.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile

SKIP = 77
CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    webdriver = None

ATTESA = 20  # seconds; every wait ends by itself
SERVIZIO = "Valmera-Lusa_019-.txt"


def browser(cartella_profilo):
    opzioni = webdriver.ChromeOptions()
    opzioni.binary_location = CHROMIUM
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + cartella_profilo):
        opzioni.add_argument(flag)
    return webdriver.Chrome(service=Service(executable_path=DRIVER), options=opzioni)


def errori(driver):
    """The codes of the errors the page shows, read in one step inside the
    page: an update may replace the list between two calls from here."""
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#diagnostica [data-tipo=errore]'),"
        " e => e.getAttribute('data-codice'));")


def stato_vivo(driver):
    """What the live page shows, read in one step."""
    return driver.execute_script("""
      const q = s => document.querySelector(s);
      return {stazioni: document.querySelectorAll('#mappa [data-tipo=stazione]').length,
              tenuto: !!q('#vivo [data-tipo=tenuto]'),
              arresto: q('#vivo [data-tipo=arresto]') ? q('#vivo [data-tipo=arresto]').textContent : null,
              segnato: document.querySelectorAll('#profilo [data-tipo=non-raggiunto]').length,
              correnti: !!q('#vivo [data-tipo=file-correnti]'),
              disegnato: +document.body.dataset.disegnato};""")


def binari(cartella):
    """The binary files of the line, name to bytes."""
    nomi = ("Valmera-Lusa_linea.dat", "Valmera-Lusa_019.sim", "Valmera-Lusa_019.dat")
    contenuti = {}
    for n in nomi:
        with open(os.path.join(cartella, n), "rb") as f:
            contenuti[n] = f.read()
    return contenuti


def main():
    if len(sys.argv) != 2:
        print("uso: serve_browser_test.py BINARIO", file=sys.stderr)
        return 2
    if not CHROMIUM:
        print("saltato: chromium non c'è")
        return SKIP
    if not (DRIVER and webdriver):
        print("chromium c'è ma mancano chromium-driver o python3-selenium (scripts/setup)", file=sys.stderr)
        return 1
    binario = sys.argv[1]
    radice = tempfile.mkdtemp(prefix="binario-browser-")
    server = driver = None
    try:
        cartella = os.path.join(radice, "autore")
        subprocess.run([binario, "export", "--dir", cartella], check=True, stdout=subprocess.DEVNULL)
        percorso = os.path.join(cartella, SERVIZIO)
        with open(percorso, "rb") as f:
            buono = f.read()
        # The first signal written twice: the second falls in the cell of the first.
        inizio = buono.index(b"segnale,")
        fine = buono.index(b"\r\n", inizio) + 2
        con_conflitto = buono[:fine] + buono[inizio:fine] + buono[fine:]

        server = subprocess.Popen([binario, "serve", "--dir", cartella, "--line", "Valmera-Lusa",
                                   "--train", "019", "--port", "0"],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        indirizzo = server.stdout.readline().strip()
        assert indirizzo.startswith("http://127.0.0.1:"), indirizzo

        driver = browser(os.path.join(radice, "profilo"))
        driver.set_page_load_timeout(ATTESA)
        driver.get(indirizzo)
        attesa = WebDriverWait(driver, ATTESA)
        attesa.until(lambda d: d.find_elements(By.CSS_SELECTOR, "#diagnostica [data-tipo]"))
        assert errori(driver) == [], errori(driver)
        # Survives only if the page is updated in place, never reloaded.
        driver.execute_script("window.binario_marcatore = 'stessa pagina';")

        with open(percorso, "wb") as f:
            f.write(con_conflitto)
        attesa.until(lambda d: "16" in errori(d))
        assert driver.execute_script("return window.binario_marcatore;") == "stessa pagina"
        metro = driver.find_element(By.CSS_SELECTOR, "#diagnostica [data-tipo=errore][data-codice='16']") \
                      .get_attribute("data-metro")
        assert metro == "550", metro

        with open(percorso, "wb") as f:
            f.write(buono)
        attesa.until(lambda d: errori(d) == [])
        assert driver.execute_script("return window.binario_marcatore;") == "stessa pagina"
        attesa.until(lambda d: stato_vivo(d)["correnti"])
        buoni = binari(cartella)
        assert stato_vivo(driver)["stazioni"] == 13, stato_vivo(driver)

        # A signal written "9x00": the reading stops at line 36, after nine signals.
        rotto = buono.replace(b"segnale,    9300", b"segnale,    9x00", 1)
        assert rotto != buono
        prima = stato_vivo(driver)["disegnato"]
        with open(percorso, "wb") as f:
            f.write(rotto)
        attesa.until(lambda d: stato_vivo(d)["disegnato"] > prima and stato_vivo(d)["arresto"])
        v = stato_vivo(driver)
        assert v["stazioni"] == 13 and v["tenuto"] and v["segnato"] == 1 and not v["correnti"], v
        assert "Valmera-Lusa_019-.txt:36" in v["arresto"], v["arresto"]
        assert binari(cartella) == buoni, "a text with an error rewrote the binary files"

        # Emptied, as an editor does before it writes: still the last good line.
        prima = v["disegnato"]
        with open(percorso, "wb") as f:
            pass
        attesa.until(lambda d: stato_vivo(d)["disegnato"] > prima)
        v = stato_vivo(driver)
        assert v["stazioni"] == 13 and v["tenuto"] and v["arresto"] and not v["correnti"], v
        assert "linea di 29000 m" in driver.find_element(By.ID, "sommario").text
        assert binari(cartella) == buoni, "an empty text rewrote the binary files"

        # Mended: the files are written again and the page says they are current.
        for n in buoni:
            os.remove(os.path.join(cartella, n))
        with open(percorso, "wb") as f:
            f.write(buono)
        attesa.until(lambda d: stato_vivo(d)["correnti"])
        v = stato_vivo(driver)
        assert v["stazioni"] == 13 and not v["tenuto"] and not v["arresto"] and v["segnato"] == 0, v
        assert binari(cartella) == buoni
        assert driver.execute_script("return window.binario_marcatore;") == "stessa pagina"
        print("ok: la pagina mostra l'errore 16 al metro 550 e poi lo toglie, senza ricaricarsi; "
              "un testo rotto o vuoto lascia il disegno buono e i file binari, riparato li riscrive")
        return 0
    finally:
        if driver:
            driver.quit()
        if server:
            server.send_signal(signal.SIGTERM)
            try:
                stato = server.wait(timeout=ATTESA)
            except subprocess.TimeoutExpired:
                server.kill()
                stato = "non finito"
            if stato != 0:
                print(f"binario serve è finito con {stato}", file=sys.stderr)
                sys.exit(1)
        shutil.rmtree(radice, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
