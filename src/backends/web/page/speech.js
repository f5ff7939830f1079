// Read aloud through the browser's speech synthesis, in the game's language (its codes
// as the browser's language tags); a new utterance cuts off the last.
const speechTags = { en: 'en-US', es: 'es-ES', pt: 'pt-BR', ru: 'ru-RU', ko: 'ko-KR', 'zh-CN': 'zh-CN', 'zh-TW': 'zh-TW' };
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
