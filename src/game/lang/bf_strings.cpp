/*
 * Holds the game's shared screen texts and hands them out as one table. One function per language
 * returns a map from key to text, and withLevels adds the ten numbered level labels to it.
 * BFStrings gathers the seven maps under their language codes on its first call and returns that
 * same table from then on. Language::getString comes here after the edition's table, first under
 * the current language and then under English, so a key missing from a translation shows English
 * without any error, and one missing from English as well gives an empty text.
 */
#include "game/lang/bf_strings.h"

#include <string>

namespace game {
namespace {

using Texts = StringTable::mapped_type;

// Adds level_1 .. level_10: the language's word for a level around the number.
Texts withLevels(Texts texts, const std::string& before, const std::string& after = "") {
    // Both ends count, so the keys run from level_1 to level_10, without zero padding: a lookup of
    // level_01 finds nothing. The number goes between the two pieces exactly as they are, so any
    // space must be part of them. emplace leaves an existing key alone, so a language could spell
    // out one level in its own list and keep it.
    for (int n = 1; n <= 10; ++n)
        texts.emplace("level_" + std::to_string(n), before + std::to_string(n) + after);
    // The map came in by value and belongs to this call, so it is moved out here rather than
    // copied.
    return texts;
}

// The last resort of every lookup in the common table: a key removed here gives an empty text
// wherever the current language lacks it too. The numbered runs win_msg_1 to 5, fail_msg_1 to 5
// and cute_splash_1 to 7 are equally long in all seven maps; a win_msg_6 added here alone would
// appear in English in the middle of another language's messages.
Texts english() {
    // 37 listed texts and 10 levels make 47 entries. The prefix ends in a space because withLevels
    // adds none: level_3 becomes "Level 3".
    return withLevels(
        {
            {"start", "START"},
            {"stat", "STATS"},
            {"rate", "RATE"},
            {"easy", "Easy"},
            {"medium", "Medium"},
            {"hard", "Hard"},
            {"privacypolicy", "Privacy Policy"},
            {"no_record", "No Record Found"},
            {"high_score", "High Score"},
            {"score", "Score"},
            {"resume", "Resume"},
            {"quit", "Quit"},
            {"game_paused", "Game Paused"},
            {"next_level", "Next Level"},
            {"home", "Home"},
            {"replay", "Replay"},
            {"cleared_all_levels", "You have cleared all levels"},
            {"win_msg_1", "Awesome!"},
            {"win_msg_2", "You did it!"},
            {"win_msg_3", "Have you done this before?"},
            {"win_msg_4", "Are you, like, a native speaker?"},
            {"win_msg_5", "You're making the rest of us look bad."},
            {"fail_msg_1", "Nope!"},
            {"fail_msg_2", "Keep studying!"},
            {"fail_msg_3", "Try again!"},
            {"fail_msg_4", "So close!"},
            {"fail_msg_5", "Go on, click replay."},
            {"exit", "Do you want to exit?"},
            {"yes", "Yes"},
            {"no", "No"},
            {"cute_splash_1", "We in da App Bidness."},
            {"cute_splash_2", "Their rules don't apply anymore."},
            {"cute_splash_3", "Comfort zone? We don't need a comfort zone."},
            {"cute_splash_4", "Has anyone seen my keys?"},
            {"cute_splash_5", "Have we told you how great you look today?"},
            {"cute_splash_6", "Just wait . . . it's coming."},
            {"cute_splash_7", "Just wait . . . here comes the good part!"},
        },
        "Level ");
}

// Serves every regional form of Spanish, since languageCode keeps two letters: "es-mx" and "es-es"
// both arrive as "es". Texts are shown in the case they are stored in as far as the lookup goes,
// so start, stat and rate are written in capitals here, as in the English map.
Texts spanish() {
    // level_4 becomes "Nivel 4". The text of fail_msg_5 names the replay label ("repetir"), so a
    // new wording for replay needs the same change there.
    return withLevels(
        {
            {"start", "EMPEZAR"},
            {"stat", "RÉCORDS"},
            {"rate", "VALORAR"},
            {"easy", "Fácil"},
            {"medium", "Medio"},
            {"hard", "Difícil"},
            {"privacypolicy", "Política de privacidad"},
            {"no_record", "Aún no hay récords"},
            {"high_score", "Mejor puntuación"},
            {"score", "Puntos"},
            {"resume", "Continuar"},
            {"quit", "Salir"},
            {"game_paused", "Juego en pausa"},
            {"next_level", "Siguiente"},
            {"home", "Inicio"},
            {"replay", "Repetir"},
            {"cleared_all_levels", "Has superado todos los niveles"},
            {"win_msg_1", "¡Genial!"},
            {"win_msg_2", "¡Lo lograste!"},
            {"win_msg_3", "¿Seguro que es tu primera vez?"},
            {"win_msg_4", "¿Es que naciste sabiendo?"},
            {"win_msg_5", "Nos estás dejando a todos en ridículo."},
            {"fail_msg_1", "¡Uy, no!"},
            {"fail_msg_2", "¡Sigue estudiando!"},
            {"fail_msg_3", "¡Inténtalo de nuevo!"},
            {"fail_msg_4", "¡Por poco!"},
            {"fail_msg_5", "Vamos, pulsa repetir."},
            {"exit", "¿Quieres salir?"},
            {"yes", "Sí"},
            {"no", "No"},
            {"cute_splash_1", "Estamos en el negocio de las apps, colega."},
            {"cute_splash_2", "Sus reglas ya no valen."},
            {"cute_splash_3", "¿Zona de confort? No necesitamos ninguna zona de confort."},
            {"cute_splash_4", "¿Alguien ha visto mis llaves?"},
            {"cute_splash_5", "¿Te hemos dicho lo bien que te ves hoy?"},
            {"cute_splash_6", "Tú espera . . . ya casi está."},
            {"cute_splash_7", "Tú espera . . . ¡ahora viene lo mejor!"},
        },
        "Nivel ");
}

// "pt-br" and "pt-pt" are both cut to "pt", so one wording serves Brazil and Portugal. Telling
// them apart would take a change in languageCode as well as a second map.
Texts portuguese() {
    // level_10 becomes "Nível 10". Texts are UTF-8, so the byte length is not the number of
    // letters: this prefix has six characters but seven bytes. Code that measures or cuts a label
    // must count characters.
    return withLevels(
        {
            {"start", "COMEÇAR"},
            {"stat", "RECORDES"},
            {"rate", "AVALIAR"},
            {"easy", "Fácil"},
            {"medium", "Médio"},
            {"hard", "Difícil"},
            {"privacypolicy", "Política de privacidade"},
            {"no_record", "Nenhum recorde ainda"},
            {"high_score", "Melhor pontuação"},
            {"score", "Pontos"},
            {"resume", "Continuar"},
            {"quit", "Sair"},
            {"game_paused", "Jogo pausado"},
            {"next_level", "Próximo"},
            {"home", "Início"},
            {"replay", "Repetir"},
            {"cleared_all_levels", "Você completou todos os níveis"},
            {"win_msg_1", "Incrível!"},
            {"win_msg_2", "Você conseguiu!"},
            {"win_msg_3", "Tem certeza que é a primeira vez?"},
            {"win_msg_4", "Você nasceu sabendo, é?"},
            {"win_msg_5", "Você está deixando a gente no chinelo."},
            {"fail_msg_1", "Ops, não!"},
            {"fail_msg_2", "Continue estudando!"},
            {"fail_msg_3", "Tente de novo!"},
            {"fail_msg_4", "Foi por pouco!"},
            {"fail_msg_5", "Vai, clique em repetir."},
            {"exit", "Você quer sair?"},
            {"yes", "Sim"},
            {"no", "Não"},
            {"cute_splash_1", "A gente tá no negócio dos apps, mano."},
            {"cute_splash_2", "As regras deles não valem mais."},
            {"cute_splash_3", "Zona de conforto? A gente não precisa de zona de conforto."},
            {"cute_splash_4", "Alguém viu minhas chaves?"},
            {"cute_splash_5", "Já dissemos como você está incrível hoje?"},
            {"cute_splash_6", "Espera aí . . . já está chegando."},
            {"cute_splash_7", "Espera aí . . . agora vem a melhor parte!"},
        },
        "Nível ");
}

// Reached by "ru" and by longer forms such as "ru-ru". start and resume share one word here and
// differ only in case, so the keys, not the texts, tell the two apart.
Texts russian() {
    // fail_msg_5 quotes the replay label letter for letter inside the quotation marks, so the two
    // entries must change together or the message names a button that is not there.
    return withLevels(
        {
            {"start", "ИГРАТЬ"},
            {"stat", "РЕКОРДЫ"},
            {"rate", "ОЦЕНИТЬ"},
            {"easy", "Легко"},
            {"medium", "Средне"},
            {"hard", "Сложно"},
            {"privacypolicy", "Политика конфиденциальности"},
            {"no_record", "Рекордов пока нет"},
            {"high_score", "Рекорд"},
            {"score", "Очки"},
            {"resume", "Играть"},
            {"quit", "Выйти"},
            {"game_paused", "Игра на паузе"},
            {"next_level", "Дальше"},
            {"home", "В меню"},
            {"replay", "Ещё раз"},
            {"cleared_all_levels", "Все уровни пройдены"},
            {"win_msg_1", "Потрясающе!"},
            {"win_msg_2", "У тебя получилось!"},
            {"win_msg_3", "Это точно в первый раз?"},
            {"win_msg_4", "Это у тебя врождённое, что ли?"},
            {"win_msg_5", "На твоём фоне мы все выглядим бледно."},
            {"fail_msg_1", "Неа!"},
            {"fail_msg_2", "Продолжай заниматься!"},
            {"fail_msg_3", "Попробуй ещё раз!"},
            {"fail_msg_4", "Почти получилось!"},
            {"fail_msg_5", "Давай, жми «Ещё раз»."},
            {"exit", "Выйти из игры?"},
            {"yes", "Да"},
            {"no", "Нет"},
            {"cute_splash_1", "Мы теперь в бизнесе приложений, йоу."},
            {"cute_splash_2", "Их правила больше не действуют."},
            {"cute_splash_3", "Зона комфорта? Нам не нужна никакая зона комфорта."},
            {"cute_splash_4", "Кто-нибудь видел мои ключи?"},
            {"cute_splash_5", "Мы уже говорили, как здорово ты сегодня выглядишь?"},
            {"cute_splash_6", "Подожди . . . сейчас будет."},
            {"cute_splash_7", "Подожди . . . сейчас начнётся самое интересное!"},
        },
        // The whole word does not fit a level bubble; "Ур." is its usual short form.
        "Ур. ");
}

// Reached by "ko" and "ko-kr" alike. Korean has no capitals, so start, stat and rate look no
// different in style from the other labels.
Texts korean() {
    // level_5 becomes "레벨 5". In fail_msg_5 the replay label is followed by the particle 를, which
    // fits a word ending in a vowel; a new label ending in a consonant would need 을 instead.
    return withLevels(
        {
            {"start", "시작"},
            {"stat", "기록"},
            {"rate", "평가하기"},
            {"easy", "쉬움"},
            {"medium", "보통"},
            {"hard", "어려움"},
            {"privacypolicy", "개인정보 처리방침"},
            {"no_record", "아직 기록이 없어요"},
            {"high_score", "최고 점수"},
            {"score", "점수"},
            {"resume", "계속하기"},
            {"quit", "나가기"},
            {"game_paused", "일시 정지"},
            {"next_level", "다음 레벨"},
            {"home", "홈"},
            {"replay", "다시 하기"},
            {"cleared_all_levels", "모든 레벨을 클리어했어요"},
            {"win_msg_1", "굉장해요!"},
            {"win_msg_2", "해냈어요!"},
            {"win_msg_3", "혹시 전에 해 본 적 있어요?"},
            {"win_msg_4", "혹시 타고난 천재예요?"},
            {"win_msg_5", "이러면 다른 사람들이 민망하잖아요."},
            {"fail_msg_1", "땡!"},
            {"fail_msg_2", "계속 공부해 봐요!"},
            {"fail_msg_3", "다시 해 봐요!"},
            {"fail_msg_4", "아깝다!"},
            {"fail_msg_5", "자, 다시 하기를 눌러요."},
            {"exit", "게임을 종료할까요?"},
            {"yes", "네"},
            {"no", "아니요"},
            {"cute_splash_1", "우리, 앱 사업 좀 하거든요."},
            {"cute_splash_2", "그쪽 규칙은 이제 안 통해요."},
            {"cute_splash_3", "컴포트 존? 그런 건 필요 없어요."},
            {"cute_splash_4", "제 열쇠 보신 분?"},
            {"cute_splash_5", "오늘 정말 멋져 보인다고 말씀드렸나요?"},
            {"cute_splash_6", "잠깐만요 . . . 곧 나와요."},
            {"cute_splash_7", "잠깐만요 . . . 이제 재밌는 부분이에요!"},
        },
        "레벨 ");
}

// The map for nearly every Chinese device: languageCode turns any value beginning with "zh" into
// "zh-CN" unless it is exactly one of the two traditional ones. "zh", "zh-hans" and "zh-hk"
// therefore all read these texts.
Texts simplifiedChinese() {
    // The number stands inside the label, so this call passes text for both sides and no spaces:
    // level_3 becomes "第3关". fail_msg_5 quotes the replay label here too.
    return withLevels(
        {
            {"start", "开始"},
            {"stat", "成绩"},
            {"rate", "评分"},
            {"easy", "简单"},
            {"medium", "中等"},
            {"hard", "困难"},
            {"privacypolicy", "隐私政策"},
            {"no_record", "暂无记录"},
            {"high_score", "最高分"},
            {"score", "得分"},
            {"resume", "继续"},
            {"quit", "退出"},
            {"game_paused", "游戏暂停"},
            {"next_level", "下一关"},
            {"home", "主页"},
            {"replay", "再玩一次"},
            {"cleared_all_levels", "你已通过所有关卡"},
            {"win_msg_1", "太棒了！"},
            {"win_msg_2", "你做到了！"},
            {"win_msg_3", "你以前是不是做过？"},
            {"win_msg_4", "你是不是天生就会？"},
            {"win_msg_5", "你让我们其他人都没面子了。"},
            {"fail_msg_1", "不对哦！"},
            {"fail_msg_2", "继续努力学习！"},
            {"fail_msg_3", "再试一次！"},
            {"fail_msg_4", "差一点点！"},
            {"fail_msg_5", "来吧，点击“再玩一次”。"},
            {"exit", "确定要退出吗？"},
            {"yes", "是"},
            {"no", "否"},
            {"cute_splash_1", "咱们可是干App这行的。"},
            {"cute_splash_2", "他们的规矩不管用了。"},
            {"cute_splash_3", "舒适区？我们不需要什么舒适区。"},
            {"cute_splash_4", "有人看见我的钥匙了吗？"},
            {"cute_splash_5", "我们有没有说过你今天看起来棒极了？"},
            {"cute_splash_6", "等一下 . . . 马上就来。"},
            {"cute_splash_7", "等一下 . . . 精彩的部分来了！"},
        },
        "第", "关");
}

// Detected only from "zh-hant" and "zh_rtw", compared after lower-casing, so "zh-Hant" counts as
// well. resetLanguage stores its code unchanged, so there the exact spelling "zh-TW" selects this
// map.
Texts traditionalChinese() {
    // Level 3 is "第3關". The last character differs from the simplified one, so the suffix cannot
    // be shared between the two Chinese maps.
    return withLevels(
        {
            {"start", "開始"},
            {"stat", "成績"},
            {"rate", "評分"},
            {"easy", "簡單"},
            {"medium", "中等"},
            {"hard", "困難"},
            {"privacypolicy", "隱私權政策"},
            {"no_record", "尚無紀錄"},
            {"high_score", "最高分"},
            {"score", "得分"},
            {"resume", "繼續"},
            {"quit", "離開"},
            {"game_paused", "遊戲暫停"},
            {"next_level", "下一關"},
            {"home", "主畫面"},
            {"replay", "再玩一次"},
            {"cleared_all_levels", "你已經完成所有關卡"},
            {"win_msg_1", "太棒了！"},
            {"win_msg_2", "你做到了！"},
            {"win_msg_3", "你以前是不是做過？"},
            {"win_msg_4", "你是不是天生就會？"},
            {"win_msg_5", "你讓我們其他人都沒面子了。"},
            {"fail_msg_1", "不對喔！"},
            {"fail_msg_2", "繼續努力學習！"},
            {"fail_msg_3", "再試一次！"},
            {"fail_msg_4", "差一點點！"},
            {"fail_msg_5", "來吧，點一下「再玩一次」。"},
            {"exit", "確定要離開嗎？"},
            {"yes", "是"},
            {"no", "否"},
            {"cute_splash_1", "咱們可是做App這行的。"},
            {"cute_splash_2", "他們的規矩不管用了。"},
            {"cute_splash_3", "舒適圈？我們不需要什麼舒適圈。"},
            {"cute_splash_4", "有人看到我的鑰匙嗎？"},
            {"cute_splash_5", "我們有沒有說過你今天看起來超棒的？"},
            {"cute_splash_6", "等一下 . . . 快來了。"},
            {"cute_splash_7", "等一下 . . . 精彩的要來了！"},
        },
        "第", "關");
}

}  // namespace

// LanguageTables stores the address of this table, and the language object reads through that
// pointer at each lookup. The table must therefore stay at one address and keep its contents for
// as long as a language object is in use.
const StringTable& BFStrings() {
    // Built once, on the first call; the language guarantees this even if two threads arrive
    // together. The codes must match what languageCode returns, letter case included: two
    // lower-case letters, or "zh-CN" and "zh-TW". An entry under "zh-cn" would not be found for a
    // detected language. A language added here is also passed to writeAppNameFiles with the rest
    // of the table.
    static const StringTable table = {
        {"en", english()},
        {"es", spanish()},
        {"pt", portuguese()},
        {"ru", russian()},
        {"ko", korean()},
        {"zh-CN", simplifiedChinese()},
        {"zh-TW", traditionalChinese()},
    };
    // A reference, because a copy would duplicate 7 maps of 47 texts and leave LanguageTables
    // pointing at a temporary.
    return table;
}

}  // namespace game
