"""The sweep's page as a reader sees it: opened from disk in headless chromium, every figure
loaded, no console error, no request leaving the machine, each point's report linked."""

from __future__ import annotations

import os
import re
import shutil
import urllib.parse
from pathlib import Path

import pytest

from devtools import CHROMIUM, open_page

pytestmark = [
    pytest.mark.browser,
    pytest.mark.skipif(not os.path.exists(CHROMIUM) and not os.environ.get("CI"),
                       reason="chromium is not installed (scripts/install-deps installs it)"),
]


def test_the_sweep_page_in_chromium(small_sweep, tmp_path):
    sweep_file, result = small_sweep
    assert result.returncode == 0, result.stderr
    path = sweep_file.parent / "index.html"
    assert result.stdout.strip() == str(path)
    screenshot = tmp_path / "sweep.png"
    page = open_page(str(path), str(screenshot))

    text = path.read_text()
    written = len(re.findall(r"<img ", text))
    assert written >= 4
    assert len(page["images"]) == written
    for image in page["images"]:
        assert image["complete"] and image["width"] > 100 and image["height"] > 100, image
        assert image["scheme"] == "data"
    assert page["external"] == []
    assert page["errors"] == []
    assert page["requests"][0] == path.as_uri()
    assert all(url.startswith("data:") for url in page["requests"][1:]), page["requests"]
    assert [s[:2] for s in page["sections"]] == ["a.", "b.", "c.", "d.", "e."]
    links = [urllib.parse.unquote(h) for h in re.findall(r'<a href="([^"]+)"', text)]
    reports = [h for h in links if h.endswith("/report/index.html")]
    assert len(reports) == 3
    for link in links:
        assert (path.parent / link).is_file(), link
    keep = os.environ.get("FRACFLOW_SCREENSHOTS")
    if keep:
        Path(keep).mkdir(parents=True, exist_ok=True)
        shutil.copy(screenshot, Path(keep) / "sweep.png")
