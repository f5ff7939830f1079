// XML through the browser's own parser.

// The first element of a document as [name, [[key, value], ...], [children...]], or a
// string saying why it could not be read. Every "&" is escaped first so that entities
// and character references come back exactly as written.
fw.parseXml = function (source, maxDepth) {
  const doc = new DOMParser().parseFromString(source.replace(/&/g, '&amp;'), 'application/xml');
  const err = doc.getElementsByTagName('parsererror')[0];
  if (err) return String(err.textContent).split('\n')[0] || 'not well-formed';
  const convert = function (el, depth) {
    if (depth > maxDepth) throw new Error('deep');
    const attrs = [];
    for (const a of el.attributes) attrs.push([a.name, a.value]);
    const kids = [];
    for (const k of el.children) kids.push(convert(k, depth + 1));
    return [el.tagName, attrs, kids];
  };
  try {
    return JSON.stringify(convert(doc.documentElement, 1));
  } catch (e) {
    return 'elements nest more than ' + maxDepth + ' levels deep';
  }
};
