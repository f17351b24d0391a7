// English beside Korean: the meaning of each text the plug-in shows (prompts, errors, messages,
// boxes, the dialog's labels). The Korean text itself is never changed; the page shows the
// meaning under it when the person asks for English.
"use strict";

const KerflineGlosses = (() => {
  // Texts without their place number: "직선요소를 수정할 수 없습니다.(9)" is looked up as
  // "직선요소를 수정할 수 없습니다." and its meaning gets " (9)".
  const MEANINGS = {
    // prompts
    "오버컷을 작성할 라인선택(종료버튼-설정창OPEN) :": "select the line on which to create the overcut; end button opens the settings window",
    "수치변경하실 치수지시 :": "indicate the dimension whose value is to change",
    "변경수치 입력 :": "enter the new value",
    "삭제형상(오버컷ㆍ언더컷형상) 지시 :": "indicate the shape to delete, overcut or undercut shape",
    // errors and boxes of the steps
    "닫힌 연결선 형상을 선택하셔야 합니다.": "a closed connected-line figure must be selected",
    "숫자를 입력하셔야 합니다.": "a number must be entered",
    "치수정보를 확인할 수 없습니다.": "the dimension information cannot be read",
    "잘못된 치수정보입니다.": "wrong dimension information",
    "잘못된 입력입니다.": "wrong input",
    "잘못된 지시입니다.": "invalid instruction",
    "라인요소나 임시작성된 치수를 선택하셔야 합니다.": "a line element or a temporarily created dimension must be selected",
    "임시작성된 치수를 선택하셔야 합니다.": "a temporarily created dimension must be selected",
    "직선요소를 선택하셔야 합니다.": "a line element must be selected",
    "AppData정보를 확인할 수 없습니다.": "the AppData information cannot be found",
    "릴리프가 윤곽선과 교차합니다.": "the relief crosses the outline",
    // the builders and the corner rejoin
    "형상의 요소정보를 확인할 수 없습니다.": "the shape's element information cannot be read",
    "선속성을 참조할 수 없습니다.": "the line attributes cannot be read",
    "레이어를 참조할 수 없습니다.": "the layer cannot be read",
    "레이어를 변경할 수 없습니다.": "the layer cannot be changed",
    "오버컷 폭이 너무 큽니다.": "the overcut width is too large",
    "오버컷폭이 너무 큽니다.": "the overcut width is too large",
    "언더컷 폭이 너무 큽니다.": "the undercut width is too large",
    "구성하는 원호를 산출할 수 없습니다.": "the arc to be built cannot be computed",
    "교점을 산출할 수 없습니다.": "the intersection cannot be computed",
    "직선의 교점을 산출할 수 없습니다.": "the intersection of the straight lines cannot be computed",
    "직선과 직선의 교점을 찾을 수 없습니다.": "the intersection of the two lines cannot be found",
    "원호와 직선의 접점을 찾을 수 없습니다.": "the tangent point of arc and line cannot be found",
    "이전 요소는 직선이어야 합니다.": "the previous element must be a line",
    "라인요소사이에서만 작성할 수 있습니다.": "can be created only between line elements",
    "코너를 원호로 변경할 수 없습니다.": "the corner cannot be changed into an arc",
    "코너요소를 원호로 바꿀수 없습니다.": "the corner element cannot be changed into an arc",
    "코너를 작성할 수 없습니다.": "the corner cannot be created",
    "모따기요소를 변경할 수 없습니다.": "the chamfer element cannot be changed",
    "모따기요소를 삭제할 수 없습니다.": "the chamfer element cannot be deleted",
    "도형을 분할할 수 없습니다.": "the figure cannot be divided",
    "요소를 삭제할 수 없습니다.": "the element cannot be deleted",
    "직선요소를 삭제할 수 없습니다.": "the line element cannot be deleted",
    "삭제될 요소정보를 확인할 수 없습니다.": "the element to be deleted cannot be identified",
    "요소를 작성할 수 없습니다.": "the element cannot be created",
    "요소를 삽입할 수 없습니다.": "the element cannot be inserted",
    "요소를 수정할 수 없습니다.": "the element cannot be modified",
    "직선요소를 수정할 수 없습니다.": "the line element cannot be modified",
    "원호요소를 수정할 수 없습니다.": "the arc element cannot be modified",
    "도형을 결합할 수 없습니다.": "the figures cannot be joined",
    "결합할 수 없습니다.": "cannot join",
    "도형을 폐도형화할 수 없습니다.": "the figure cannot be closed",
    "교차점이 많습니다.": "too many intersection points",
    "수정거리가 너무 큽니다.": "the change distance is too large",
    "각도방향을 확인할 수 없습니다.": "the angle direction cannot be determined",
    "형상을 복원할 수 없습니다.": "the shape cannot be restored",
    "요소삭제를 진행할 수 없습니다.": "element deletion cannot be carried out",
    // the dimensions
    "치수작성에러01.": "dimension creation error 01",
    "치수작성에러02": "dimension creation error 02",
    "치수작성에러03": "dimension creation error 03",
    "치수작성에러04": "dimension creation error 04",
    "코너치수 참조불가": "the corner dimension cannot be referred to",
    "치수요소를 참조할 수 없습니다.": "the dimension element cannot be read",
    "치수요소를 수정할 수 없습니다.": "the dimension element cannot be changed",
    // the pattern dialog
    "오버컷ㆍ언더컷": "overcut·undercut",
    "확인": "OK",
    "취소": "Cancel",
    "●. 돌출량(A) :": "protrusion (A)",
    "●.  R량ㆍ폭(B) : ": "R amount·width (B)",
    "●.  단점 코너R량(C)": "end corner R amount (C)",
    "수치변경시 설정값 자동저장": "save the setting automatically when a value is changed",
    "오버컷형상 삭제": "delete overcut shape",
    "구분": "category",
    "오버컷ㆍ언더컷방식": "overcut/undercut method",
    "오버컷": "overcut",
    "언더컷": "undercut",
    "공통": "common",
    "[패턴A] 원호 오버컷": "arc overcut",
    "[패턴B] 코너 오버컷": "corner overcut",
    "[패턴C] 사각 오버컷": "square overcut",
    "[패턴A] 원호 언더컷": "arc undercut",
    "[패턴B] 코너 언더컷": "corner undercut",
    "[패턴C] 사각 언더컷": "square undercut",
    "[패턴A] 각도 언더컷": "angle undercut",
  };

  // The meaning of a text, or "" for one that has none (English texts, numbers).
  function meaning(text) {
    const t = String(text);
    if (t in MEANINGS) return MEANINGS[t];
    let m = t.match(/^작성방향지시\/각도량입력 \[각도:([-\d.]+)\] :$/);
    if (m) return `indicate the direction / enter the angle [angle: ${m[1]}]`;
    // A place number in parentheses, before or after the full stop.
    m = t.match(/^(.*?)\.?\((\d+)\)\.?$/);
    if (m) {
      const base = MEANINGS[`${m[1]}.`] || MEANINGS[m[1]];
      if (base) return `${base} (${m[2]})`;
    }
    return "";
  }

  // Whether the person asked for English (kept in local storage, as the page's other choices).
  const KEY = "kerfline.english";
  const shown = () => localStorage.getItem(KEY) === "1";
  function setShown(on) {
    localStorage.setItem(KEY, on ? "1" : "0");
    document.body.classList.toggle("english", on);
  }

  // The element's text stays as it is; its meaning goes in a line of its own under it.
  function attach(element, text) {
    const english = meaning(text === undefined ? element.textContent : text);
    let line = element.querySelector(":scope > .gloss");
    if (!english) {
      if (line) line.remove();
      return;
    }
    if (!line) {
      line = document.createElement("span");
      line.className = "gloss";
      line.lang = "en";
      element.append(line);
    }
    line.textContent = english;
  }

  return { meaning, attach, shown, setShown, MEANINGS };
})();

window.KerflineGlosses = KerflineGlosses;
