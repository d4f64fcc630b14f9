/*
 * Holds constant text pairs and no logic. Each pair is a TipText whose two pointers refer to
 * string literals, so copying one copies no text and the characters live as long as the program.
 * The nested namespaces let short names such as flux, mix and mainKnob recur with a different text
 * for each module. Callers name a pair and hand it over with its control, as
 * SetupSwitch::addTips() does with those in Setups. The wording states ranges, defaults and signal
 * order as facts, so a change to the sound or a display may need a change here, in both languages.
 */
#pragma once

// Hover tips, English and Spanish (UTF-8), one pair per control or display,
// grouped by where they show. A screen reader reads a control's tip as its
// description. A language switch re-applies every tip in the order the
// editor registered them (TolvaTooltips), which is the editor's
// construction order, not this file's.

struct TipText
{
    // Filled by position, English first. Both fields have the same type, so swapped strings still
    // compile. The comma between the halves matters too: without it the compiler joins the
    // neighbouring literals into one long English text and leaves es null.
    const char* en;
    // Holds accented letters as UTF-8 bytes, so it has to be decoded as UTF-8 when turned into a
    // juce::String; the constructor taking a plain const char* expects ASCII.
    const char* es;
};

namespace Tips
{
namespace Header
{
// The pieces of a long text are joined by the compiler with nothing between them, so each piece
// that breaks between words ends in its own space. Dropping the one after "the" would show
// "thetape".
inline constexpr TipText outputScope{ "The last second and a half of the output waveform: you can see the wobble, the "
                                      "tape dropouts, the crackle and the reverb tail.",
                                      "El último segundo y medio de la forma de onda de la salida: se ven el wobble, "
                                      "las caídas de la cinta, los chasquidos y la cola del reverb." };
// The percent signs are plain characters. A text like this must not serve as a printf-style
// format, where "% i" would be read as a conversion asking for an argument.
inline constexpr TipText magnitude{ "Magnitude: scales the amount of every module at once. 100 % is what the module "
                                    "knobs say, 0 % turns all the effects off.",
                                    "Magnitude: escala la cantidad de todos los módulos a la vez. 100 % es lo que "
                                    "dicen las perillas de cada módulo, 0 % apaga todos los efectos." };
inline constexpr TipText bypassSwitch{ "Bypass: the audio passes through untouched (the dot goes grey).",
                                       "Bypass: el audio pasa sin tocarse (el punto se pone gris)." };
} // namespace Header
namespace Language
{
// Both halves name both languages, so the tip tells what the switch offers whichever language is
// showing.
inline constexpr TipText languageSwitch{ "Language of these hover tips: English / Spanish",
                                         "Idioma de estos textos de ayuda: inglés / español" };
} // namespace Language
namespace Noise
{
inline constexpr TipText onSwitch{ "Turns the noise module on or off.", "Prende o apaga el módulo de ruido." };
// The type names are the same in both halves and just the descriptions are translated, so a reader
// can match them to the selector. A new or renamed type needs an entry in each half. With mains at
// 50 Hz, the harmonics of Hum lie at multiples such as 100 and 150 Hz.
inline constexpr TipText typeSelector{
    "Type of noise: Vinyl (hiss and crackle), Tape (hiss), Hum (50 Hz mains and harmonics), Static (bursts of "
    "crackle), VHS (hiss in bands plus the line whine), Dust (sparse specks).",
    "Tipo de ruido: Vinyl (siseo y chasquidos), Tape (siseo de cinta), Hum (zumbido de 50 Hz y armónicos), Static "
    "(ráfagas de crujido), VHS (siseo en bandas y el silbido de línea), Dust (motas sueltas)."
};
inline constexpr TipText tone{ "Tone of the noise: low is dark and muffled, high is bright.",
                               "Tono del ruido: bajo es oscuro y apagado, alto es brillante." };
// The counterpart of duck: here the noise rises with the signal, there it sinks under it. Keep the
// two descriptions opposite when rewording either.
inline constexpr TipText follow{
    "Follow: the noise level follows your signal. At 100 % the noise only appears while there is sound.",
    "Follow: el nivel del ruido sigue a tu señal. Al 100 % el ruido solo aparece mientras hay sonido."
};
inline constexpr TipText duck{ "Duck: the noise gets quieter while your signal plays, and comes up in the silences.",
                               "Duck: el ruido baja mientras suena tu señal y sube en los silencios." };
// Each module has its own flux text because the drift moves something different in each: the
// amount here, depth and speeds in Wobble, the drive in Distort, level and decay in Space.
inline constexpr TipText flux{
    "Flux: a slow random drift that moves this module's amount, so it never sounds exactly the same.",
    "Flux: una deriva aleatoria lenta que mueve la cantidad de este módulo, para que no suene siempre igual."
};
inline constexpr TipText mainKnob{ "Noise level. 0 is silent, 100 is loud. The type is picked above.",
                                   "Nivel del ruido. 0 es silencio, 100 es fuerte. El tipo se elige arriba." };
// PRE and POST are described again in Modules::signalOrder, which says POST moves the noise after
// SPACE. Both tips have to tell the same story if the routing changes.
inline constexpr TipText routeSwitch{
    "Routing: PRE adds the noise before the other modules, so they process it too; POST adds it after them, clean.",
    "Routing: PRE suma el ruido antes de los otros módulos, así que lo procesan; POST lo suma después, limpio."
};
// Tells the user that the drawing rescales itself, so its height can't be read as loudness: quiet
// noise may fill the display as well as loud noise does.
inline constexpr TipText visualisation{
    "The noise being generated: its waveform, with the crackle of the vinyl or the bursts of static. It scales itself "
    "so you can see it at any level.",
    "El ruido que se está generando: su forma de onda, con los chasquidos del vinilo o las ráfagas de la estática. Se "
    "escala sola para verse a cualquier nivel."
};
} // namespace Noise
namespace Wobble
{
inline constexpr TipText onSwitch{ "Turns the wobble module on or off.", "Prende o apaga el módulo de wobble." };
// A balance, not an amount: 0 means all wow and 100 all flutter, so neither end turns the wobble
// off. rateBits and wearFlut are worded on the same pattern.
inline constexpr TipText wowFlut{ "Balance between the slow wow (0) and the fast flutter (100).",
                                  "Balance entre el wow lento (0) y el flutter rápido (100)." };
inline constexpr TipText wowRate{ "Speed of the slow wow.", "Velocidad del wow lento." };
inline constexpr TipText flutRate{ "Speed of the fast flutter.", "Velocidad del flutter rápido." };
inline constexpr TipText stereo{
    "Stereo: 0 moves both channels together, 100 moves them out of step, which widens it like a chorus.",
    "Stereo: 0 mueve los dos canales juntos, 100 los desfasa, y se ensancha como un chorus."
};
// Mixing in the dry signal gives a chorus because the wobble comes from a moving delay: the
// undelayed and the delayed copy sound together, slightly out of tune with each other.
inline constexpr TipText mix{
    "Mix of this module: 100 is pure wobble, lower blends the dry signal back and makes a chorus.",
    "Mezcla de este módulo: 100 es wobble puro, más bajo vuelve a sumar la señal seca y se hace un chorus."
};
inline constexpr TipText flux{
    "Flux: a slow random drift that moves this module's depth and speeds.",
    "Flux: una deriva aleatoria lenta que mueve la profundidad y las velocidades de este módulo."
};
// 45 cents is a little under half a semitone (100 cents). As a frequency ratio it is 2^(45/1200),
// about 1.026, so a 440 Hz tone would reach roughly 451 Hz at the top of the bend.
inline constexpr TipText mainKnob{ "Depth of the pitch wobble, like a worn tape machine: slow wow and fast flutter. "
                                   "At 100 % the wow bends the pitch by about 45 cents.",
                                   "Profundidad del temblor de tono, como una cinta gastada: wow lento y flutter "
                                   "rápido. Al 100 % el wow mueve el tono unos 45 centésimos." };
// The display draws delay, while the ear hears its rate of change. A delay growing by 1 ms over
// 100 ms lowers the pitch by about 1 %, and a constant delay leaves it alone, which is why a flat
// line means no pitch movement.
inline constexpr TipText visualisation{ "How far the wobble is moving the delay: a slow wave for the wow, with the "
                                        "fast flutter riding on it. A flat line means no pitch movement.",
                                        "Cuánto mueve el wobble al retardo: una onda lenta para el wow, con el flutter "
                                        "rápido encima. Una línea plana es que no hay movimiento de tono." };
} // namespace Wobble
namespace Distort
{
inline constexpr TipText onSwitch{ "Turns the distortion module on or off.",
                                   "Prende o apaga el módulo de distorsión." };
inline constexpr TipText typeSelector{ "Type of distortion: Tube (warm, asymmetric), Tape (soft and dull), Diode "
                                       "(edgy, asymmetric), Fold (harsh, wavefolder).",
                                       "Tipo de distorsión: Tube (cálida, asimétrica), Tape (suave y apagada), Diode "
                                       "(con filo, asimétrica), Fold (áspera, plegador de onda)." };
// The minimum is described as a special end where everything is distorted, not just what lies
// above the lowest frequency. Digital::focus makes the same promise, but Space::focus uses the
// name for something else.
inline constexpr TipText focus{ "Focus: only what is above this frequency gets distorted, so you can keep the low end "
                                "clean. At the minimum everything is distorted.",
                                "Focus: solo se distorsiona lo que está por encima de esta frecuencia, así los graves "
                                "quedan limpios. En el mínimo se distorsiona todo." };
inline constexpr TipText mix{ "Mix between the clean and the distorted signal.",
                              "Mezcla entre la señal limpia y la distorsionada." };
inline constexpr TipText flux{ "Flux: a slow random drift that moves the drive.",
                               "Flux: una deriva aleatoria lenta que mueve el drive." };
// Folding back is aliasing: at 48 kHz, the third harmonic of a 10 kHz note would be 30 kHz and
// lands at 18 kHz, unrelated to the note. The tip also makes three promises to keep true: a delay
// under 1 ms (fewer than 48 samples at 48 kHz), compensation by the host, and presets that don't
// touch the setting.
inline constexpr TipText hq{
    "HQ: the distortion runs oversampled, so hard drive and high notes no longer fold back as off-key tones. It "
    "costs more CPU and adds a short delay (under 1 ms) that the host makes up for. Presets leave it as it is.",
    "HQ: la distorsión corre sobremuestreada, así el drive fuerte y las notas agudas ya no se repliegan en tonos "
    "desafinados. Usa más CPU y agrega un retardo corto (menos de 1 ms) que el host compensa. Los presets no lo "
    "cambian."
};
inline constexpr TipText mainKnob{
    "Drive: how hard the signal is pushed into the distortion. The level is compensated.",
    "Drive: cuánto se empuja la señal hacia la distorsión. El nivel está compensado."
};
// On the diagonal each output equals its input, so a bend shows where the signal is changed, and a
// flat stretch shows different inputs coming out at nearly the same level.
inline constexpr TipText visualisation{
    "The curve of the distortion: input across, output up. The diagonal is no distortion; the more drive, the more it "
    "bends and flattens. Each type has its own shape.",
    "La curva de la distorsión: entrada a lo ancho, salida hacia arriba. La diagonal es sin distorsión; con más drive "
    "se dobla y se aplana. Cada tipo tiene su forma."
};
} // namespace Distort
namespace Digital
{
inline constexpr TipText onSwitch{ "Turns the digital module on or off.", "Prende o apaga el módulo digital." };
// The middle is not neutral here: 50 applies both kinds of reduction, while each end favours one
// of them.
inline constexpr TipText rateBits{ "Balance between reducing the sample rate (0, aliasing) and reducing the bits (100, "
                                   "grainy quantization). 50 does both.",
                                   "Balance entre bajar la frecuencia de muestreo (0, aliasing) y bajar los bits (100, "
                                   "cuantización granulada). 50 hace las dos." };
inline constexpr TipText focus{
    "Focus: only what is above this frequency gets crushed. At the minimum everything is.",
    "Focus: solo se degrada lo que está por encima de esta frecuencia. En el mínimo se degrada todo."
};
inline constexpr TipText smooth{
    "Smooth: a low-pass after the crusher that tames the harsh digital edges.",
    "Smooth: un pasa-bajos después del degradador que suaviza los bordes digitales ásperos."
};
inline constexpr TipText mix{ "Mix between the clean and the degraded signal.",
                              "Mezcla entre la señal limpia y la degradada." };
inline constexpr TipText flux{ "Flux: a slow random drift that moves the amount.",
                               "Flux: una deriva aleatoria lenta que mueve la cantidad." };
// States the limits at full amount. A 2.2 kHz sample rate can carry nothing above 1.1 kHz, and 4
// bits leave 16 levels. Both numbers appear in each language, so a new limit means editing two
// strings.
inline constexpr TipText mainKnob{
    "How much the digital quality is degraded: lower sample rate (down to 2.2 kHz) and fewer bits (down to 4).",
    "Cuánto se degrada la calidad digital: menos frecuencia de muestreo (hasta 2.2 kHz) y menos bits (hasta 4)."
};
// The two reductions show along different axes: a lower sample rate makes the steps wider, and
// fewer bits make them taller. The tip names the grey line by its colour, so it depends on how the
// display is painted.
inline constexpr TipText visualisation{
    "A sine wave as the digital module leaves it: the steps are the lower sample rate, and the coarse levels are the "
    "fewer bits. The grey line is the original.",
    "Una onda sinusoidal como la deja el módulo digital: los escalones son la frecuencia de muestreo más baja y los "
    "niveles gruesos son los menos bits. La línea gris es la original."
};
} // namespace Digital
namespace Space
{
inline constexpr TipText onSwitch{ "Turns the reverb module on or off.", "Prende o apaga el módulo de reverb." };
inline constexpr TipText decay{ "How long the reverb lasts, from a small room to a long tail.",
                                "Cuánto dura el reverb, de un cuarto chico a una cola larga." };
// Unlike the focus of Distort and Digital, this is no frequency threshold but a control with two
// directions, so the tip speaks of left and right.
inline constexpr TipText focus{
    "Focus: to the left the reverb gets darker, to the right thinner (less low end).",
    "Focus: hacia la izquierda el reverb se oscurece, hacia la derecha se adelgaza (menos graves)."
};
// Here 0 means a mono reverb, whereas in Wobble and Magnetic 0 means that both channels move
// together. The three stereo texts are therefore not interchangeable.
inline constexpr TipText stereo{ "Width of the reverb: 0 is mono, 100 is wide.",
                                 "Ancho del reverb: 0 es mono, 100 es ancho." };
inline constexpr TipText flux{ "Flux: a slow random drift that moves the level and the decay.",
                               "Flux: una deriva aleatoria lenta que mueve el nivel y el decay." };
inline constexpr TipText mainKnob{ "Level of the lo-fi reverb added to the signal.",
                                   "Nivel del reverb lo-fi que se suma a la señal." };
inline constexpr TipText predelay{ "Time before the reverb starts.", "Tiempo antes de que arranque el reverb." };
// Follows the drawing from left to right: direct sound, predelay gap, decay. The latter two
// correspond to the predelay and decay controls, so the tip also shows what each of them changes.
inline constexpr TipText visualisation{ "The tail of the reverb: the first bar is the direct sound, then the predelay "
                                        "gap, then the decay. A longer decay makes a longer tail.",
                                        "La cola del reverb: la primera barra es el sonido directo, después el hueco "
                                        "del predelay y después la caída. Más decay es una cola más larga." };
} // namespace Space
namespace Magnetic
{
inline constexpr TipText onSwitch{ "Turns the magnetic tape module on or off.",
                                   "Prende o apaga el módulo de cinta magnética." };
// Both ends move the level, at different speeds: slowly for wear, which also loses highs, and fast
// for flutter.
inline constexpr TipText wearFlut{
    "Balance between wear (0: lost highs and slow level wander) and flutter (100: fast level shaking).",
    "Balance entre desgaste (0: agudos perdidos y nivel que se mueve lento) y flutter (100: nivel que tiembla rápido)."
};
inline constexpr TipText rate{ "Speed of the level wander and the flutter.",
                               "Velocidad de la deriva del nivel y del flutter." };
inline constexpr TipText dropouts{ "How often the tape drops out: sudden dips in volume.",
                                   "Qué tan seguido se cae la cinta: bajones bruscos de volumen." };
inline constexpr TipText stereo{ "Stereo: 0 shakes both channels together, 100 each on its own.",
                                 "Stereo: 0 mueve los dos canales juntos, 100 cada uno por su cuenta." };
// Reads the same as Digital::flux, but is a constant of its own so that either module's wording
// can change without the other's.
inline constexpr TipText flux{ "Flux: a slow random drift that moves the amount.",
                               "Flux: una deriva aleatoria lenta que mueve la cantidad." };
inline constexpr TipText mainKnob{
    "How worn the tape is: dulls the highs, shakes the level and adds dropouts.",
    "Qué tan gastada está la cinta: apaga los agudos, hace temblar el nivel y suma caídas."
};
// Explains the dropouts control by what it leaves in the drawing. The red of the marks is part of
// the text, so recolouring them means rewording both halves.
inline constexpr TipText visualisation{
    "The level of the tape over the last few seconds. Red marks are the dropouts, the sudden dips in volume.",
    "El nivel de la cinta en los últimos segundos. Las marcas rojas son las caídas, los bajones bruscos de volumen."
};
} // namespace Magnetic
namespace Master
{
inline constexpr TipText width{ "Stereo width of the result: 0 is mono, 100 is untouched, 200 doubles the sides.",
                                "Ancho estéreo del resultado: 0 es mono, 100 queda igual, 200 duplica los lados." };
// Covers the whole effect, unlike the mix texts in Wobble, Distort and Digital, which speak of one
// module's own blend.
inline constexpr TipText mix{ "Overall mix between your original signal and the whole effect.",
                              "Mezcla general entre tu señal original y todo el efecto." };
inline constexpr TipText eqSwitch{ "Turns the final EQ on or off.", "Prende o apaga el EQ final." };
// The neutral position is the minimum here and the maximum for highCut, since each filter does
// nothing when its frequency is pushed out of the way.
inline constexpr TipText lowCut{
    "Low cut: removes the lows below this frequency, after all the effects. At the minimum it does nothing.",
    "Low cut: saca los graves por debajo de esta frecuencia, después de todos los efectos. En el mínimo no hace nada."
};
inline constexpr TipText highCut{
    "High cut: removes the highs above this frequency, after all the effects. At the maximum it does nothing.",
    "High cut: saca los agudos por encima de esta frecuencia, después de todos los efectos. En el máximo no hace nada."
};
inline constexpr TipText tone{
    "Tone: tilts the whole sound. To the right it gets brighter and thinner, to the left darker and warmer.",
    "Tone: inclina todo el sonido. Hacia la derecha es más brillante y delgado, hacia la izquierda más oscuro y cálido."
};
// As amplitude factors, -24 dB is about 0.063 and +12 dB about 3.98. The range is written out in
// four strings, two here and two in outputFader.
inline constexpr TipText inputFader{ "Input gain, -24 to +12 dB. Push it to drive the distortion harder.",
                                     "Ganancia de entrada, -24 a +12 dB. Subila para empujar más la distorsión." };
inline constexpr TipText outputFader{ "Output gain, -24 to +12 dB.", "Ganancia de salida, -24 a +12 dB." };
} // namespace Master
namespace Presets
{
inline constexpr TipText previous{ "Previous preset.", "Preset anterior." };
inline constexpr TipText next{ "Next preset.", "Preset siguiente." };
// The asterisk is the mark PresetPicker puts after a name once settings differ, and the actions
// listed are those its menu offers. Changing either there calls for a new text here.
inline constexpr TipText name{
    "The current preset (a * means its settings were changed since it was loaded). Click for the list of presets "
    "and to save, rename or delete your own.",
    "El preset actual (un * indica que sus ajustes cambiaron desde que se cargó). Haz clic para ver la lista de "
    "presets y para guardar, renombrar o borrar los tuyos."
};
} // namespace Presets
namespace Setups
{
// Differs from the text for B in the letter alone, in both languages. Edit the two together, or
// the buttons will seem to do different things.
inline constexpr TipText a{
    "Setup A. Every instance holds two complete setups to compare; click to hear A. Both are saved with the project.",
    "Ajuste A. Cada instancia guarda dos ajustes completos para comparar; haz clic para oír A. Los dos se guardan con "
    "el proyecto."
};
inline constexpr TipText b{
    "Setup B. Every instance holds two complete setups to compare; click to hear B. Both are saved with the project.",
    "Ajuste B. Cada instancia guarda dos ajustes completos para comparar; haz clic para oír B. Los dos se guardan con "
    "el proyecto."
};
// Speaks of "the setup you hear" and "the other one" instead of A and B because SetupSwitch
// registers this tip once, while the button's caption turns between "A>B" and "B>A".
inline constexpr TipText copy{ "Copies the setup you hear onto the other one, to try a variation of it.",
                               "Copia el ajuste que oyes sobre el otro, para probar una variante." };
} // namespace Setups
namespace Modules
{
// The numbers give the place in the signal path, so DISTORT is 2, DIGITAL 3, WOBBLE 4 and MAGNETIC
// 5. This is not the order of the namespaces above, which must not be taken for the processing
// order.
inline constexpr TipText signalOrder{
    "Where the signal meets this module: NOISE (1), DISTORT, DIGITAL, WOBBLE, MAGNETIC, SPACE (6). The panels keep "
    "their places; NOISE's POST switch moves the noise after SPACE.",
    "Dónde pasa la señal por este módulo: NOISE (1), DISTORT, DIGITAL, WOBBLE, MAGNETIC, SPACE (6). Los paneles "
    "no cambian de lugar; el POST de NOISE mueve el ruido después de SPACE."
};
} // namespace Modules
namespace LowMono
{
// Placing it after WIDTH and MIX is what keeps the bass centred: a later widening or blend with
// the original signal could bring side content back into the lows.
inline constexpr TipText onSwitch{
    "Low mono: the lows below FREQ are made mono, after WIDTH and MIX and before OUTPUT, so wide effects keep the bass "
    "in the middle (for club systems and vinyl).",
    "Low mono: los graves por debajo de FREQ quedan en mono, después de WIDTH y MIX y antes de OUTPUT, así los "
    "efectos anchos dejan el bajo en el centro (para equipos de club y vinilo)."
};
// The 60 to 300 Hz range is stated in both languages and has to match the control's limits.
inline constexpr TipText frequency{ "Low mono frequency: below it (60 to 300 Hz) the sound is mono.",
                                    "Frecuencia del low mono: por debajo (de 60 a 300 Hz) el sonido es mono." };
} // namespace LowMono
namespace Instance
{
// 0 is singled out as the classic sound, so it is a value with a fixed meaning and not just one
// draw among others. Duplicated tracks are mentioned because they will sound alike until one of
// them is clicked.
inline constexpr TipText variation{
    "Variation of this instance's noise and drift: every new instance draws its own, so two tracks never crackle or "
    "drift alike. Click for another. 0 is the classic sound; a duplicated track copies its variation.",
    "Variación del ruido y la deriva de esta instancia: cada instancia nueva saca la suya, así dos pistas nunca "
    "crujen ni derivan igual. Haz clic para otra. 0 es el sonido clásico; una pista duplicada copia su variación."
};
inline constexpr TipText help{ "Opens the manual in your web browser.", "Abre el manual en tu navegador." };
// The menu path stays in English in the Spanish half too, so that the user can find the entries as
// they are written on screen.
inline constexpr TipText noAudioDevice{
    "No audio device could be opened, so nothing plays yet. Choose one under Options > Audio/MIDI Settings (a sound "
    "card, or JACK once its server runs). The button puts this line away; it is not shown at every start.",
    "No se pudo abrir ningún dispositivo de audio, así que todavía no suena nada. Elige uno en Options > Audio/MIDI "
    "Settings (una tarjeta de sonido, o JACK cuando su servidor corre). El botón quita esta línea; no aparece en "
    "cada inicio."
};
// Tells the user two things that must both hold: the settings that could not be loaded stay in the
// project, and the rest was restored as saved.
inline constexpr TipText restoreNotice{
    "This project holds settings this version could not load; everything else is as it was saved. The project "
    "keeps them for the version that made it. The button puts this line away.",
    "Este proyecto tiene ajustes que esta versión no pudo cargar; todo lo demás está como se guardó. El proyecto "
    "los conserva para la versión que lo hizo. El botón quita esta línea."
};
} // namespace Instance
namespace Feed
{
// A short label in capitals, not a sentence like the other pairs. It uses TipText for the two
// languages, and a longer wording may not fit where it is drawn.
inline constexpr TipText noAudio{ "NO AUDIO", "SIN AUDIO" };
} // namespace Feed
} // namespace Tips
