"""The progress report in the page: from the statistics screen to the report, whose export
offers the page and the answer history as two downloads through Blob links."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from webpage import check, run  # noqa: E402

# Records what the page hands the browser to download: each Blob link's name and text.
RECORD_DOWNLOADS = """
window.offered = [];
const made = URL.createObjectURL.bind(URL), blobs = new Map();
URL.createObjectURL = (blob) => { const url = made(blob); blobs.set(url, blob); return url; };
HTMLAnchorElement.prototype.click = function () {
    const blob = blobs.get(this.href);
    if (blob && this.download) blob.text().then((text) => window.offered.push({name: this.download, type: blob.type, text}));
};
"""


def export_offers_the_page_and_the_table_as_downloads(page):
    p = page(960, 640)
    p.open("?seed=4")
    d = p.settled("home", "stat")
    p.click_object(d, "stat")
    d = p.settled("stat", "report")
    p.click_object(d, "report")
    d = p.settled("report", "export")
    check(d["screen"]["categories"] and all(c["answers"] == 0 for c in d["screen"]["categories"]),
          f"a new player's report: {d['screen']['categories'][:1]}")
    p.js(RECORD_DOWNLOADS)
    p.click_object(d, "export")
    offered = p.wait(lambda: (lambda o: o if len(o) == 2 else None)(p.js("return window.offered")),
                     "two files offered", 10)
    names = [o["name"] for o in offered]
    dumped = p.dump()
    check(names == dumped["downloads"] == dumped["screen"]["exported"], f"the offers: {names} {dumped['downloads']}")
    check(names[0].startswith("report-") and names[0].endswith(".html") and names[1].startswith("answers-"), f"{names}")
    check("<svg" in offered[0]["text"] and offered[0]["type"].startswith("text/html"), "the page with its chart")
    check(offered[1]["text"].startswith("time,category,level,shown,chosen,right_answer,result,ms\r\n"),
          f"the table's header: {offered[1]['text'][:80]!r}")


if __name__ == "__main__":
    run([export_offers_the_page_and_the_table_as_downloads])
