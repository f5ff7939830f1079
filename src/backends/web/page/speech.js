// Read aloud through the browser's speech synthesis, in the game's language (its codes
// as the browser's language tags); a new utterance cuts off the last.
const speechTags = { en: 'en-US', es: 'es-ES', pt: 'pt-BR', ru: 'ru-RU', ko: 'ko-KR', 'zh-CN': 'zh-CN', 'zh-TW': 'zh-TW',
  de: 'de-DE', fr: 'fr-FR', it: 'it-IT', nl: 'nl-NL', pl: 'pl-PL', tr: 'tr-TR', uk: 'uk-UA', ja: 'ja-JP' };
fw.speechAvailable = function () {
  return typeof window.speechSynthesis !== 'undefined' && typeof window.SpeechSynthesisUtterance !== 'undefined';
};
fw.speak = function (text, language, volume) {
  if (!fw.speechAvailable()) return;
  const tag = speechTags[language] || 'en-US';
  const u = new SpeechSynthesisUtterance(text);
  u.lang = tag;
  u.volume = Math.max(0, Math.min(1, volume));
  const voice = speechSynthesis.getVoices().find(function (v) { return v.lang === tag; }) ||
    speechSynthesis.getVoices().find(function (v) { return v.lang.split('-')[0] === tag.split('-')[0]; });
  if (voice) u.voice = voice;
  speechSynthesis.cancel();
  speechSynthesis.speak(u);
};
fw.cancelSpeech = function () { if (fw.speechAvailable()) speechSynthesis.cancel(); };
// Whether the browser lists a voice of the language; yes while it lists none yet (its
// list comes in after the page loads, so it is asked for at once).
fw.hasVoice = function (language) {
  if (!fw.speechAvailable()) return false;
  const voices = speechSynthesis.getVoices(), primary = (speechTags[language] || 'en-US').split('-')[0];
  return !voices.length || voices.some(function (v) { return v.lang.replace('_', '-').split('-')[0] === primary; });
};
if (fw.speechAvailable()) speechSynthesis.getVoices();
